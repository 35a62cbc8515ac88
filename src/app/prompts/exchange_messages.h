#pragma once

#include "base/message_sink.h"
#include "word/word_exchange.h"

#include <QString>

#include <vector>

class QWidget;

namespace velmora {

/// Keeps a Word exchange's messages until it has ended, then shows them;
/// its last one, "导入Word失败" or "写入Word失败" after a failure, as an error
/// that says why in the same box.
class ExchangeMessages final : public MessageSink {
public:
    void showMessage(const GbkString& text) override;
    void show(QWidget* parent, const WordExchangeResult& result) const;

private:
    std::vector<QString> texts_;
};

} // namespace velmora
