/*
 * Lays out a fixed-size dialog once, in the constructor, and keeps no state of its own afterwards.
 * Every control is a child of the dialog, which deletes it, and stands at a hand-set pixel
 * position instead of in a layout. Both buttons close the dialog, one through accept and the other
 * through reject.
 */
#include "app/main/about_box.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <velmora_version.h>

namespace velmora {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(265, 163);

    // Sized in pixels, as the label rectangles are, so the text keeps its proportion to them at
    // another font resolution.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);

    // Made before the labels: later siblings stack above earlier ones, and the labels lie inside
    // this frame's rectangle.
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 8, 249, 113);

    auto* credit = new QLabel(QStringLiteral("Velmora 开发组设计。使用中发现问题，请告诉我们。"), this);
    credit->setObjectName(QStringLiteral("Label1"));
    credit->setWordWrap(true);
    credit->setFont(font);
    credit->setGeometry(40, 32, 184, 39);

    auto* contact = new QLabel(QStringLiteral("联系：Velmora 开发组"), this);
    contact->setObjectName(QStringLiteral("Label2"));
    contact->setFont(font);
    contact->setGeometry(69, 80, 149, 13);

    auto* version = new QLabel(
        QStringLiteral("版本 %1（%2 构建）").arg(QLatin1String(kVersion), QLatin1String(kBuildDate)), this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    version->setFont(font);
    version->setAlignment(Qt::AlignHCenter);
    version->setGeometry(16, 100, 233, 15);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setGeometry(47, 132, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Esc is the dialog's own cancel key.
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setGeometry(159, 132, 75, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace velmora
