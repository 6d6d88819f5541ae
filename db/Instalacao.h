#pragma once
// Where the tool finds the files it ships with. Installed (run from the
// folder its executables were installed to), the update script files that
// the steps read "beside the executable" are in the installed data folder
// and the settings file is the system's one; run from anywhere else, as
// from the build tree, both are beside the executable, where the build
// puts them. The installed folders are those the build was configured with
// (CMAKE_INSTALL_PREFIX and GNUInstallDirs).

#include <QString>

namespace instalacao {

// caminhoExe: the folder of the update script files read beside the
// executable, with its trailing separator.
QString caminhoExe();
// The settings file, atualizador.ini.
QString arquivoDeConfiguracao();

}  // namespace instalacao
