#pragma once

#include "app/prompts/user_prompts.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

/// Answers every dialog from a script, and records what was shown. While it
/// lives it replaces the program's real dialogs. A file dialog without a
/// scripted path is cancelled; a question without a scripted answer gets
/// its last button (Esc).
class ScriptedPrompts final : public velmora::UserPrompts {
public:
    ScriptedPrompts() { velmora::setUserPrompts(this); }
    ~ScriptedPrompts() override { velmora::setUserPrompts(nullptr); }

    QStringList paths;  ///< chosen by the next file dialogs
    QList<int> answers; ///< buttons chosen by the next questions
    QList<int> numbers; ///< given to the next number questions; none cancels

    QStringList dialogs;  ///< object names of the file dialogs shown
    QStringList presets;  ///< the file names they offered
    QStringList messages; ///< information and errors alike
    QStringList errors;
    QStringList reports;      ///< the titles of the report boxes shown
    QStringList shortReports; ///< their texts of the faults only
    QStringList questions;
    std::function<void()> onAsk; ///< runs as each question is asked

    QString chooseFile(QWidget*, const velmora::FileDialogSpec& dialog, const QString& preset) override
    {
        dialogs << dialog.objectName;
        presets << preset;
        return paths.isEmpty() ? QString() : paths.takeFirst();
    }
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    void showError(QWidget*, const QString& text) override
    {
        messages << text;
        errors << text;
    }
    void showReport(QWidget*, const QString& title, const QString& text, const QString& faultsOnly) override
    {
        messages << text;
        reports << title;
        shortReports << faultsOnly;
    }
    /// Answers of the next photo dialogs; without one, the picture as it is.
    QList<std::optional<velmora::PhotoFrameAnswer>> photoAnswers;
    QList<QSize> framedPictures; ///< the sizes of the pictures they were shown

    std::optional<velmora::PhotoFrameAnswer> framePhoto(QWidget*, const QImage& picture) override
    {
        framedPictures << picture.size();
        if (photoAnswers.isEmpty())
            return velmora::PhotoFrameAnswer{false, picture};
        return photoAnswers.takeFirst();
    }
    int ask(QWidget*, const QString& text, const QStringList& buttons) override
    {
        questions << text + QStringLiteral(" [") + buttons.join(u'/') + u']';
        // Every question of every test: a keyboard user reaches each button
        // by an Alt letter of its own.
        if (!haveOwnAccessKeys(buttons))
            qFatal("a question's buttons lack Alt letters of their own: %s", qPrintable(questions.last()));
        if (onAsk)
            onAsk();
        return answers.isEmpty() ? int(buttons.size()) - 1 : answers.takeFirst();
    }
    std::optional<int> askNumber(QWidget*, const QString& text, int value, int minimum, int maximum) override
    {
        questions << QStringLiteral("%1 [%2, %3..%4]").arg(text).arg(value).arg(minimum).arg(maximum);
        if (numbers.isEmpty())
            return std::nullopt;
        return numbers.takeFirst();
    }
    static bool haveOwnAccessKeys(const QStringList& buttons)
    {
        QSet<QChar> keys;
        for (const QString& caption : buttons) {
            QChar key;
            for (qsizetype i = 0; i + 1 < caption.size() && key.isNull(); ++i) {
                if (caption[i] == u'&' && caption[i + 1] != u'&')
                    key = caption[i + 1].toUpper();
                else if (caption[i] == u'&')
                    ++i; // "&&" shows an ampersand
            }
            if (key.isNull() || keys.contains(key))
                return false;
            keys.insert(key);
        }
        return true;
    }
    /// Several files at once: the next scripted path holds them, one a line.
    QStringList chooseFiles(QWidget* parent, const velmora::FileDialogSpec& dialog,
                            const QString& preset) override
    {
        const QString chosen = chooseFile(parent, dialog, preset);
        return chosen.isEmpty() ? QStringList() : chosen.split(u'\n');
    }
};
