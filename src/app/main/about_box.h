#pragma once

#include <QDialog>

namespace velmora {

/// The About box "关于": who made the program, how to reach them, and the
/// program's version and build date.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);
};

} // namespace velmora
