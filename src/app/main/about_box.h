#pragma once

#include <QDialog>

namespace velmora {

/// The About box "关于": who made the program and how to reach them.
class TFrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TFrmAbout(QWidget* parent = nullptr);
};

} // namespace velmora
