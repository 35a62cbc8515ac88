#pragma once

#include <QProxyStyle>

namespace velmora {

/// The application's style, with its standard icons (the extension arrows
/// of the menu bar and the tool bar, the title bar buttons, the message
/// icons) made when first drawn. Qt reads them from PNG files, and the first
/// such read loads every image format plugin installed: at start, for two
/// arrows that show only in a window too narrow for its menus. The buttons
/// of a maximised form window are drawn as lines, its menu button shows the
/// program's icon.
class LazyIconStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace velmora
