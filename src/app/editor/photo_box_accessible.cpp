#include "app/editor/photo_box_accessible.h"
#include "app/editor/editor_page.h"

#include <QAccessibleWidget>

namespace velmora {

namespace {

QAccessibleInterface* photoBoxInterface(const QString&, QObject* object)
{
    // PhotoBox has no meta-object of its own: its class name says "QWidget".
    if (auto* box = dynamic_cast<PhotoBox*>(object))
        return new QAccessibleWidget(box, QAccessible::Button);
    return nullptr;
}

} // namespace

void installPhotoBoxAccessibility()
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(photoBoxInterface);
        return true;
    }();
}

} // namespace velmora
