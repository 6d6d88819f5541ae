/*
 * Returns Tahoma at 8 points, after a check made once per process that adds the font file only if
 * the family is missing.
 */
#include "app/Fonte.h"

#include <QFile>
#include <QFontDatabase>

QFont fonteDasJanelas()
{
    static const bool carregada = [] {
        const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
        if (!QFontDatabase::families().contains(QStringLiteral("Tahoma")) && QFile::exists(tahoma))
            QFontDatabase::addApplicationFont(tahoma);
        return true;
    }();
    (void)carregada;
    return QFont(QStringLiteral("Tahoma"), 8);
}
