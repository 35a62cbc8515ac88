#pragma once

#include <QPointer>
#include <QToolButton>

namespace velmora {

class ResumeLiveCheck;
class MainWindow;

/// The main window's status bar entry for the active form's resume: "简历：3
/// 处问题" or "简历检查通过" as its box last checked itself; a click runs
/// "检查简历". Hidden while no form is active or its box does not check
/// itself.
class ResumeCheckStatus : public QToolButton {
public:
    explicit ResumeCheckStatus(MainWindow& window);

private:
    void followActiveEditor();
    void showResult();

    MainWindow& window_;
    QPointer<ResumeLiveCheck> followed_;
    QMetaObject::Connection followedChecks_;
    QMetaObject::Connection followedEnd_;
};

} // namespace velmora
