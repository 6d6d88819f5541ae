#pragma once
// The catalog's codes and this system's words for them, as tables: the SQL
// types of RDB$FIELDS, the privileges of RDB$USER_PRIVILEGES, the object
// types of RDB$DEPENDENCIES and RDB$USER_PRIVILEGES, and the kinds of object
// of a shape (motor/Forma) with the words a message names them by. The shape,
// the installation's objects and --verificar all read these.

#include <QString>

// A type of RDB$FIELDS.RDB$FIELD_TYPE.
struct TipoSql {
    int codigo;
    const char* nome;  // as a declaration writes it: "DOUBLE PRECISION", "VARCHAR"
    bool exato;        // with a negative scale it is NUMERIC or DECIMAL
    bool texto;        // CHAR or VARCHAR: a length and a character set follow
};
// None for a code the table does not hold.
const TipoSql* tipoSql(int codigo);
inline constexpr int codigoDoBlob = 261;

// A privilege of RDB$USER_PRIVILEGES.RDB$PRIVILEGE.
struct Privilegio {
    const char* letra;
    const char* nome;     // "SELECT"
    bool sobreTabelaOuProcedimento;  // one a GRANT on a table or procedure gives
};
// None for a letter the table does not hold.
const Privilegio* privilegio(const QString& letra);

// An object type of RDB$DEPENDENCIES (RDB$DEPENDENT_TYPE, RDB$DEPENDED_ON_TYPE)
// and RDB$USER_PRIVILEGES (RDB$USER_TYPE, RDB$OBJECT_TYPE).
struct TipoDeObjeto {
    int codigo;
    const char* nome;        // "tabela": as a shape writes it in a right's name; none
                             // for a type a shape writes by its code
    const char* comArtigo;   // "a tabela": as a message names one
    const char* palavraSql;  // "view": who receives a right, in a GRANT; or none
};
// None for a code the table does not hold.
const TipoDeObjeto* tipoDeObjeto(int codigo);
// "o procedimento", "a visão": an object of that type as a message names
// one before its name; "o objeto" for a type the table does not hold.
QString especieDoObjeto(int codigo);
inline constexpr int codigoDaTabela = 0, codigoDaVisao = 1, codigoDoGatilho = 2, codigoDaColunaCalculada = 3,
                     codigoDoProcedimento = 5, codigoDoIndiceDeExpressao = 6, codigoDoUsuario = 8,
                     codigoDoIndice = 10;

// A kind of object of a shape: the first part of its name.
struct EspecieNaForma {
    const char* tipo;       // "indice"
    const char* descricao;  // "o índice %1": an object of the kind in a
                            // message, %1 and %2 the second and third parts
                            // of its name; none for a right, told apart
    bool daTabela;          // held by the table its name's second part names
};
// None for a kind the table does not hold.
const EspecieNaForma* especieNaForma(const QString& tipo);

// "a chave estrangeira": a constraint of RDB$RELATION_CONSTRAINTS by its
// RDB$CONSTRAINT_TYPE, as a message names one before its name.
QString especieDaRestricao(const QString& tipo);
