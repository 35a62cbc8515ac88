#pragma once

#include <QPointer>
#include <QToolButton>

namespace velmora {

class MainWindow;

namespace review {
class ReviewLiveCheck;
}

/// The main window's status bar entry for the active form's review, beside
/// the resume's count: "审核：2 处错误，3 处提醒" or "审核通过" as the form
/// last reviewed itself; a click runs "审核全表". Hidden while no form is
/// active or the live check is off.
class ReviewStatus : public QToolButton {
public:
    explicit ReviewStatus(MainWindow& window);

private:
    void followActiveEditor();
    void showResult();

    MainWindow& window_;
    QPointer<review::ReviewLiveCheck> followed_;
    QMetaObject::Connection followedChecks_;
    QMetaObject::Connection followedEnd_;
};

} // namespace velmora
