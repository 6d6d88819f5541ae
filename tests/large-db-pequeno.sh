#!/usr/bin/env bash
# Keeps scripts/large-db working: builds a tiny version of the large
# database, checks what the generator promises (counts that follow the
# scale, version 0, the shape of the rows the steps convert), runs the
# headless updater on it up to 28 and checks the rows came through.
#
#   tests/large-db-pequeno.sh RAIZ_DO_PROJETO CAMINHO_DO_ATUALIZADOR_CLI

set -euo pipefail

# isql reads what it is piped through its line editor, which outside a UTF-8
# locale drops every byte above 127 ('Edifício' arrives as 'Edifcio', a
# path with an accent names another file); what is piped to it here is UTF-8.
export LC_ALL=C.UTF-8

if [[ $# -ne 2 ]]; then
    echo "uso: $0 RAIZ_DO_PROJETO CAMINHO_DO_ATUALIZADOR_CLI" >&2
    exit 2
fi
raiz=$1
cli=$2
gerador="$raiz/scripts/large-db"
ISQL=${ISQL:-isql-fb}

pasta=$(mktemp -d "${TMPDIR:-/tmp}/large-db-pequeno.XXXXXX")
trap 'rm -rf -- "$pasta"' EXIT

falhas=0
falhar() {
    echo "FALHA: $*" >&2
    falhas=$((falhas + 1))
}

# One value from one query, blanks removed; a failed query yields isql's
# message, which no expected value matches.
valor() {
    local banco=$1 consulta=$2
    { printf 'SET HEADING OFF;\n%s;\n' "$consulta" \
        | "$ISQL" -q -user SYSDBA -ch UTF8 "$banco" 2>&1 || true; } | tr -d ' \n'
}

esperar() {
    local banco=$1 descricao=$2 consulta=$3 esperado=$4 obtido
    obtido=$(valor "$banco" "$consulta")
    [[ $obtido == "$esperado" ]] || falhar "$descricao: esperado '$esperado', obtido '$obtido'"
}

contar() {
    esperar "$1" "linhas de $2" "SELECT COUNT(*) FROM $2" "$3"
}

banco="$pasta/grande.fdb"

# Scale 0.002: every count of scale 1 times 0.002 (at least 1).
if ! "$gerador" "$banco" 0.002 >"$pasta/gerador.log" 2>&1; then
    cat "$pasta/gerador.log" >&2
    echo "FALHA: scripts/large-db terminou com erro" >&2
    exit 1
fi
[[ -f "$banco" ]] || { echo "FALHA: scripts/large-db não criou $banco" >&2; exit 1; }
for v in 2 4 6 7 9 25; do
    ls "$pasta"/update"${v}"_*.sql >/dev/null 2>&1 || falhar "update${v}_*.sql não copiado para a pasta do banco"
done

contar "$banco" HISTORICOS_H 2000
contar "$banco" HISTORICOS_D 200
contar "$banco" HISTORICOS_M 20
contar "$banco" CANAIS 40
contar "$banco" LOCAIS 10
contar "$banco" CLIENTES 4
contar "$banco" EQUIPAMENTOS 4
contar "$banco" PERIODOS 2
contar "$banco" ALARMES 400
contar "$banco" RATEIOS 1
contar "$banco" RATEIO_PARTICIPANTES 6
contar "$banco" RATEIO_EXECS 6
contar "$banco" RATEIO_RESULTADOS 36
esperar "$banco" "versão 0 (sem a tabela INFO)" \
    "SELECT COUNT(*) FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = 'INFO'" 0
esperar "$banco" "variável de chave 0" "SELECT COUNT(*) FROM VARIAVEIS WHERE VAR_ID = 0" 1
esperar "$banco" "lugares sem linha própria em LOCAIS_FLAT" \
    "SELECT COUNT(*) FROM LOCAIS L WHERE NOT EXISTS (SELECT 1 FROM LOCAIS_FLAT F WHERE F.LOCAL_ID = L.LOCAL_ID AND F.ANCESTRAL_ID = L.LOCAL_ID AND F.NIVEL = 0)" 0
esperar "$banco" "períodos numerados pelo gatilho" "SELECT MIN(PERIODO_ID) || '-' || MAX(PERIODO_ID) FROM PERIODOS" 1-2
esperar "$banco" "textos com acento" \
    "SELECT COUNT(*) FROM RDB\$DATABASE WHERE EXISTS (SELECT 1 FROM LOCAIS WHERE DESCRICAO = 'Edifício Central 1')" 1
esperar "$banco" "dias que não batem com a soma das horas" \
    "SELECT COUNT(*) FROM HISTORICOS_D D WHERE D.DATA >= DATE '2024-02-03' AND ABS(D.VALOR - (SELECT SUM(H.VALOR) FROM HISTORICOS_H H WHERE H.CANAL_ID = D.CANAL_ID AND CAST(H.DATA AS DATE) = D.DATA)) > 0.001" 0

# An existing file is never overwritten, and a bad scale creates nothing.
if "$gerador" "$banco" 0.002 >/dev/null 2>&1; then
    falhar "scripts/large-db aceitou um DESTINO que já existe"
fi
contar "$banco" HISTORICOS_H 2000
if "$gerador" "$pasta/zero.fdb" 0 >/dev/null 2>&1 || [[ -e "$pasta/zero.fdb" ]]; then
    falhar "scripts/large-db aceitou a escala 0"
fi

# The updater takes it from 0 to 28.
status=0
"$cli" "$banco" >"$pasta/atualizador.log" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
    falhar "atualizador-cli terminou com o código $status"
    tail -n 20 "$pasta/atualizador.log" >&2
fi
grep -q -- '--- Versão atualizada! ---' "$pasta/atualizador.log" \
    || falhar "o atualizador não escreveu a linha final"
esperar "$banco" "versão após a atualização" "SELECT VALOR FROM INFO WHERE PARAM = 'VERSAO'" 28
contar "$banco" HISTORICOS_H 2000
contar "$banco" HISTORICOS_D 200
contar "$banco" ALARMES 400
contar "$banco" CANAIS 40
# Version 8 deletes every apportionment with its children; each period
# becomes one segment, next to the two of the demand variable (version 4).
contar "$banco" RATEIOS 0
contar "$banco" RATEIO_RESULTADOS 0
contar "$banco" PERIODOS_SEGMENTOS 4
contar "$banco" TAGS 0
esperar "$banco" "textos com acento após a conversão para UTF8" \
    "SELECT COUNT(*) FROM LOCAIS WHERE DESCRICAO = 'Edifício Central 1'" 1

if [[ $falhas -ne 0 ]]; then
    echo "$falhas verificações falharam" >&2
    exit 1
fi
echo "large-db na escala 0.002 e atualização até a versão 28: ok"
