#pragma once
// Qt's own Portuguese texts (package qt6-translations-l10n) for the stock
// dialogs and buttons: the file dialog, the message boxes' buttons, the
// line edits' context menus.

// Installs them in the application; false when the translation file is
// missing, and the stock texts stay in English.
bool carregarTraducoesDoQt();
