#!/usr/bin/env bash
# The Debian package that cpack makes from the build's install rules: each
# file where the installed tool looks for it (the folders compiled into the
# programs are those the package installs to), the settings file readable
# by root and its group only and kept across upgrades, the postinst that
# makes the groups, and the packages the tool needs at run time.
#
#   tests/pacote-deb.sh RAIZ BUILD PASTA_DOS_PROGRAMAS PASTA_DE_DADOS ARQUIVO_DE_CONFIGURACAO

set -euo pipefail

if [[ $# -ne 5 ]]; then
    echo "uso: $0 RAIZ BUILD PASTA_DOS_PROGRAMAS PASTA_DE_DADOS ARQUIVO_DE_CONFIGURACAO" >&2
    exit 2
fi
raiz=$1 build=$2 programas=$3 dados=$4 ini=$5

pasta=$(mktemp -d "${TMPDIR:-/tmp}/pacote-deb.XXXXXX")
trap 'rm -rf -- "$pasta"' EXIT

falhas=0
falhar() {
    echo "FALHA: $*" >&2
    falhas=$((falhas + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$pasta" >"$pasta/cpack.log" 2>&1; then
    cat "$pasta/cpack.log" >&2
    echo "FALHA: cpack terminou com erro" >&2
    exit 1
fi
debs=("$pasta"/atualizador_*.deb)
[[ -f ${debs[0]} ]] || { echo "FALHA: cpack não fez atualizador_*.deb" >&2; exit 1; }
deb=${debs[0]}
lista=$(dpkg-deb -c "$deb")
dpkg-deb -x "$deb" "$pasta/arquivos"
dpkg-deb -e "$deb" "$pasta/controle"

# A file of the package with its mode, owned by root.
contem() {
    local modo=$1 caminho=$2
    awk -v m="$modo" -v c=".$caminho" '$1 == m && $2 == "root/root" && $6 == c { achou = 1 } END { exit !achou }' \
        <<<"$lista" || falhar "o pacote não tem $caminho com o modo $modo"
}

contem -rwxr-xr-x "$programas/atualizador"
contem -rwxr-xr-x "$programas/atualizador-cli"
for f in "$raiz"/update-scripts/update14_*.sql "$raiz"/update-scripts/update17_*.sql; do
    contem -rw-r--r-- "$dados/atualizador/$(basename "$f")"
done
contem -rw-r----- "$ini"
cmp -s "$raiz/config/atualizador.ini" "$pasta/arquivos$ini" || falhar "$ini não é config/atualizador.ini"
contem -rw-r--r-- "$dados/applications/atualizador.desktop"
contem -rw-r--r-- "$dados/icons/hicolor/scalable/apps/atualizador.svg"
grep -qx 'Exec=atualizador' "$pasta/arquivos$dados/applications/atualizador.desktop" \
    || falhar "a entrada do menu não abre o programa atualizador"

# The installed programs look for their files where the package puts them.
for programa in atualizador atualizador-cli; do
    for caminho in "$ini" "$dados/atualizador" "$programas"; do
        grep -qaF "$caminho" "$pasta/arquivos$programas/$programa" \
            || falhar "$programa não procura seus arquivos em $caminho"
    done
done

grep -qx "$ini" "$pasta/controle/conffiles" || falhar "$ini não é um conffile: uma atualização perderia o que o operador escreveu"
[[ -x $pasta/controle/postinst ]] || falhar "sem postinst executável"
grep -qF "ARQUIVO='$ini'" "$pasta/controle/postinst" || falhar "o postinst não cuida de $ini"

depends=$(dpkg-deb -f "$deb" Depends)
# The release's Firebird (scripts/firebird-instalado).
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/firebird-instalado"
for p in "${fbPacotes[@]}" qt6-translations-l10n fonts-wine adduser \
         libfbclient2 libqt6core6 libqt6gui6 libqt6widgets6; do
    # Debian 13 renamed some libraries for 64-bit time (libqt6core6t64).
    grep -qE "(^|, )$p(t64)?( |,|$)" <<<"$depends" || falhar "o pacote não depende de $p (Depends: $depends)"
done

if [[ $falhas -ne 0 ]]; then
    echo "$falhas verificações falharam" >&2
    exit 1
fi
echo "pacote $(basename "$deb"): ok"
