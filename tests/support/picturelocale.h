#pragma once

#include <QLocale>

// The interface locale the application applies for the language a picture
// program runs in: Brazilian Portuguese under the Portuguese catalogues of
// textcheckhook.cpp, US English otherwise, whatever the system's locale. A
// program that sets a locale of its own for its checks puts this one back for
// its pictures. Defined in textcheckhook.cpp, which every picture program links.
QLocale pictureLocale();
