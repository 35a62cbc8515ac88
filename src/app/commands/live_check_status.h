#pragma once

#include "app/main/action_table.h"

#include <QPointer>
#include <QToolButton>

#include <functional>

namespace velmora {

class EditorWindow;
class LiveCheck;
class MainWindow;

/// A status bar entry of the main window that shows what one live check of
/// the active form last found ("简历：3 处问题", "审核通过"); a click runs the
/// command that checks in full. Hidden while no form is active, its check
/// is off or has no result yet.
class LiveCheckStatus : public QToolButton {
public:
    using CheckOf = std::function<LiveCheck*(EditorWindow&)>;
    using Summary = std::function<QString(const LiveCheck&)>;

    LiveCheckStatus(MainWindow& window, ActionId fullCheck, CheckOf checkOf, Summary summary);

private:
    void followActiveEditor();
    void showResult();

    MainWindow& window_;
    ActionId fullCheck_;
    CheckOf checkOf_;
    Summary summary_;
    QPointer<LiveCheck> followed_;
    QMetaObject::Connection followedChecks_;
    QMetaObject::Connection followedEnd_;
};

} // namespace velmora
