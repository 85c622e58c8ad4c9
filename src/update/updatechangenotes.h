#pragma once

#include <QString>

// The change notes of an update-information document as rich text, made by
// the change-notes style sheet. Any thread.
namespace UpdateChangeNotes {
// Makes the update window's embedded files (icon, style sheet) reachable.
void initResources();
// Empty when the document or the style sheet fails.
QString render(const QString &document);
}
