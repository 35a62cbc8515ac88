#pragma once

#include <QDialog>

namespace velmora {

/// The About box "关于": who made the program, how to reach them, and the
/// program's version and build date.
class TFrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TFrmAbout(QWidget* parent = nullptr);
};

} // namespace velmora
