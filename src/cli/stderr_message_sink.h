#pragma once

#include "cli/terminal.h"

#include "base/message_sink.h"

namespace velmora::cli {

/// Prints the messages an operation shows, one a line on stderr, each after
/// the name of the command.
class StderrMessageSink final : public MessageSink {
public:
    explicit StderrMessageSink(std::string command) : command_(std::move(command)) {}
    void showMessage(const GbkString& text) override
    {
        printErr("velmora-cli " + command_ + ": " + gbk::toUtf8(text) + "\n");
    }

private:
    std::string command_;
};

} // namespace velmora::cli
