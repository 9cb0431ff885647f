#include "texts/labels.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace
{

// The shipped language file has both languages' texts for the link dialogs,
// messages included (those have no built-in text).
TEST(GatewayDialogTexts, ShippedLanguageFileHoldsThemInBothLanguages)
{
    const QString file = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../languages.ini");
    const int labels[] = {47,  54,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,
                          90,  91,  92,  93,  94,  96,  97,  98,  99,  100, 101, 102, 103,
                          104, 105, 409, 410, 411, 412, 413, 414, 415, 416, 480, 647, 648,
                          649, 650, 651, 652, 728, 733, 757, 858, 879, 960, 961, 962, 963};
    for (const int language : {0, 1}) {
        const rz::Labels table = rz::loadLabels(file, language);
        for (const int label : labels)
            EXPECT_FALSE(table[label].isEmpty()) << "language " << language << ", label " << label;
    }
    EXPECT_NE(rz::loadLabels(file, 0)[98], rz::loadLabels(file, 1)[98]);
}

} // namespace
