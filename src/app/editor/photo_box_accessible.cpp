#include "app/editor/photo_box_accessible.h"
#include "app/editor/editor_page.h"

#include <QAccessibleWidget>
#include <QMetaObject>

namespace velmora {

namespace {

/// A button whose press chooses a photo, as Enter or Space do.
class PhotoBoxAccessible final : public QAccessibleWidget {
public:
    explicit PhotoBoxAccessible(PhotoBox* box) : QAccessibleWidget(box, QAccessible::Button) {}

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }

    void doAction(const QString& name) override
    {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // Later, as a button's click: the file dialog must not run inside
        // the screen reader's call.
        auto* box = static_cast<PhotoBox*>(widget());
        QMetaObject::invokeMethod(
            box,
            [box] {
                if (box->onChoose)
                    box->onChoose();
            },
            Qt::QueuedConnection);
    }
};

QAccessibleInterface* photoBoxInterface(const QString&, QObject* object)
{
    // PhotoBox has no meta-object of its own: its class name says "QWidget".
    if (auto* box = dynamic_cast<PhotoBox*>(object))
        return new PhotoBoxAccessible(box);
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
