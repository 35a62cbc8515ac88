#pragma once

#include <QDialog>

namespace velmora {

/// The About box "关于": who made the program and how to reach them.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);
};

} // namespace velmora
