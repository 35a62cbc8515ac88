#pragma once

// The states that the recovery tests write and expect back: each one differs
// from the one before it in its texts and its photo, so that an entry mixed
// of two states is told apart from either.

#include "document/memory_form.h"

#include <QString>

/// The form's own file and its photo, as a test's folder holds them.
void writeOwnForm(const QString& lrmPath);

/// State number `n` of a form whose file is `lrmPath` (written by
/// writeOwnForm): a resume of 100,000 characters, texts that the LRM record
/// does not keep as they are, and in turn no photo, the form's own photo and
/// a photo of its own.
velmora::MemoryForm recoveryState(int n, const QString& lrmPath);

/// The state number a form holds, or -1 when it is none of the states as a
/// whole (a mix of two, a text or a photo cut short).
int recoveryStateNumber(const velmora::Form& form, const QString& lrmPath);
