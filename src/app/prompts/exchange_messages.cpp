/*
 * Collects the texts reported during an exchange and later shows them in order of arrival; when
 * the exchange did not succeed, the last text is shown as an error with the reason appended.
 */
#include "app/prompts/exchange_messages.h"

#include "app/prompts/user_prompts.h"

namespace velmora {

void ExchangeMessages::showMessage(const GbkString& text)
{
    texts_.push_back(gbk::toUnicode(text));
}

void ExchangeMessages::show(QWidget* parent, const WordExchangeResult& result) const
{
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (!result.succeeded && i + 1 == texts_.size())
            userPrompts().showError(parent, texts_[i] + QStringLiteral("：") +
                                                QString::fromStdString(result.failure));
        else
            userPrompts().showMessage(parent, texts_[i]);
    }
}

} // namespace velmora
