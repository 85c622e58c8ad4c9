#pragma once

#include "toolbar/idesignstyle.h"

// The "White" skin, read from the application's resources. main creates the
// one instance and hands it to every window that is styled.
class StyleWhite : public IDesignStyle
{
public:
    // Placeholder at the start of every picture path inside the sheets.
    static const QString stylePathPlaceholder;

    StyleWhite();

    // Reads a sheet (a resource or a file) as Latin-1 up to its first NUL byte
    // and puts picturesFolder in place of every "<StylePath>". A sheet that
    // cannot be read gives the empty text, so widgets keep the platform look.
    static QString loadSheet(const QString &file, const QString &picturesFolder);

    // Makes the skin's resources (sheets, pictures, the window icon) known to
    // Qt; they live in a static library. Safe to call more than once.
    static void registerResources();

    void prepareNormalStyle();
    void prepareSmallStyle();
    void prepareMainStyle();
    void prepareLoanClickerStyle();
};
