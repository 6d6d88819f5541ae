#pragma once
// The windows are drawn for Tahoma 8 pt. Where the system has no Tahoma,
// the metric-compatible one that Debian ships in fonts-wine (outside the
// font path) is loaded, so that the captions fit their fixed sizes.

#include <QFont>

QFont fonteDasJanelas();
