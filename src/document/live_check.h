#pragma once

#include <QObject>
#include <QTimer>

#include <string_view>

namespace velmora {

class FormDocument;

/// A check of a form that runs by itself a moment after the user stops
/// typing in a field it reads, and keeps its findings for the views to
/// mark. A check reads the form only: it changes neither a text, nor an
/// undo step, nor the form's change marker.
class LiveCheck : public QObject {
    Q_OBJECT

public:
    /// How long the user pauses before the check runs.
    static constexpr int kPauseMilliseconds = 300;

    FormDocument& document() const { return document_; }

    bool isEnabled() const { return enabled_; }
    /// Off, the findings go and nothing is checked until turned on again.
    void setEnabled(bool enabled);

    /// Checks at once, as the pause would.
    void checkNow();

    /// True once a check has finished with a result since it was turned on.
    bool hasResult() const { return hasResult_; }

signals:
    /// A check finished, or the findings went.
    void checked();

protected:
    LiveCheck(FormDocument& document, bool enabled, QObject* parent);

    /// True when a change of `control` calls for a new check.
    virtual bool reads(std::string_view control) const = 0;
    /// Runs the check and keeps its findings; false when the form holds
    /// nothing to judge yet (then it keeps none).
    virtual bool judge() = 0;
    /// Lets the findings go.
    virtual void forget() = 0;

private:
    FormDocument& document_;
    QTimer pause_;
    bool enabled_ = false;
    bool hasResult_ = false;
};

} // namespace velmora
