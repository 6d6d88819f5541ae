#pragma once
// The tool's settings file, atualizador.ini, read by a strict reader of its
// own: QSettings takes a value with ',' for a list and cuts one at ';', and
// says nothing when it does.
//
// The file is UTF-8 text (a leading byte-order mark is skipped) whose lines
// end in LF or CR LF. Each line, after any blanks that begin it, is one of:
//   - blank;
//   - a comment: it starts with ';' or '#';
//   - a section: "[NOME]", with nothing but blanks after the ']';
//   - a setting: "NOME=valor", the name right against the '='; the value is
//     everything after the first '=' up to the end of the line, exactly as
//     written: blanks, quotes, ',', ';', '=' and '#' included.
// Names are letters, digits, '_', '.' and '-', and their case counts. Any
// other line, a setting before the first section, a setting given twice in
// a section, a control character other than a tab, or bytes that are not
// UTF-8 make the file malformed. Errors name the file and the line, never
// what the line holds.

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <utility>

class Configuracao {
public:
    // Throws Erro, naming `arquivo`, when it is missing, cannot be read or is
    // malformed.
    static Configuracao ler(const QString& arquivo);

    std::optional<QString> valor(const QString& secao, const QString& chave) const;

private:
    static Configuracao interpretar(const QByteArray& bytes, const QString& arquivo);

    std::map<std::pair<QString, QString>, QString> valores_;
};
