#pragma once

#include <QObject>

#include <string_view>

class QFrame;

namespace velmora {

class EditorWindow;

namespace review {
class ReviewLiveCheck;
}

/// What the editor's boxes show of the form's live review: every box that
/// a finding names gets a red frame, its messages as tooltip. (The resume
/// box underlines the lines instead, with the resume check's marks.) The
/// marks change neither a text, nor an undo step, nor the change marker.
class ReviewMarks : public QObject {
public:
    ReviewMarks(review::ReviewLiveCheck& check, EditorWindow& editor);

    /// Marks the boxes the editor has built; again when it builds more.
    void showMarks();
    /// Marks `box` as the box of `control`.
    void markBox(QFrame& box, std::string_view control) const;

private:
    review::ReviewLiveCheck& check_;
    EditorWindow& editor_;
};

} // namespace velmora
