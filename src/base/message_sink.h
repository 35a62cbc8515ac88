#pragma once

#include "base/gbk.h"

namespace velmora {

/// Where an operation sends the messages it shows in the middle of its work
/// ("导入Word失败", "写入Word成功", …): the user interface shows a message box,
/// the command-line tool prints a line.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(const GbkString& text) = 0;
};

} // namespace velmora
