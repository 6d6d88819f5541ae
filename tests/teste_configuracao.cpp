// The settings file atualizador.ini, on real files: the password exactly as
// written, whatever it holds, or an error that names the file and never the
// password; then a password that QSettings would cut, through the real
// server on 127.0.0.1 that the test command starts (apoio/ServidorDeTeste.h).

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "apoio/Apoio.h"
#include "apoio/ServidorDeTeste.h"
#include "db/SenhaBanco.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Statement.h"
#include "db/firebird/Transaction.h"

namespace {

// The bytes of a literal, NULs included.
template <std::size_t N>
QByteArray b(const char (&texto)[N])
{
    // N counts the terminator the compiler adds, hence N - 1. Taking the length from the array and
    // not from a search for the first NUL is what keeps "seg\0redo" whole; b("") has N = 1 and
    // gives an empty array, which stands for an empty file and not for an absent one.
    return QByteArray(texto, N - 1);
}

// Throws instead of using ASSERT_*, which needs a void function. It runs while the table of cases
// is being built, so a file that can't be opened ends the test before its first case.
QByteArray conteudoDe(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("sem o arquivo " + caminho.toStdString());
    return f.readAll();
}

// Void because ASSERT_* returns from the function it stands in: a failure is recorded, but the
// caller carries on. The file is opened without QIODevice::Text, so "\r\n" and a missing final
// newline reach the disk untouched, and f is closed on return, before anything reads the file.
void gravar(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A case holds either senha or erro: when senha is none, erro must point to a text, because the
// test then reads it; when senha is set, erro is nullptr. An empty bytes still creates a file.
struct Caso {
    const char* nome;
    std::optional<QByteArray> bytes;  // none: no file at all
    std::optional<QString> senha;     // the password read, or else
    const char* erro;                 // a fragment of the error
};

// Every password in a file that must be refused is "segredo": no message
// may show it.
TEST(Configuracao, SenhaExatamenteComoEscritaOuErroQueNomeiaOArquivo)
{
    // Each nome becomes a file name in one shared folder, so it must be unique; "ausente" counts
    // on no other case having written ausente.ini. The literal "\x7f" "ELF" is split because a hex
    // escape takes every hex digit that follows, and the E would join it.
    const std::vector<Caso> casos = {
        {"instalado", conteudoDe(QStringLiteral(RAIZ_DO_PROJETO "/config/atualizador.ini")), QStringLiteral("tolvan"),
         nullptr},
        {"ponto-e-virgula", b("[BANCO]\nSENHA=seg;redo\n"), QStringLiteral("seg;redo"), nullptr},
        {"virgulas", b("[BANCO]\nSENHA=a,b,,c\n"), QStringLiteral("a,b,,c"), nullptr},
        {"iguais", b("[BANCO]\nSENHA==a=b=\n"), QStringLiteral("=a=b="), nullptr},
        {"aspas", b("[BANCO]\nSENHA=\"seg\" 'redo'\n"), QStringLiteral("\"seg\" 'redo'"), nullptr},
        {"brancos-no-inicio-e-no-fim", b("[BANCO]\nSENHA=  a b\t \n"), QStringLiteral("  a b\t "), nullptr},
        {"acentos", b("[BANCO]\nSENHA=ação€ç\n"), QStringLiteral("ação€ç"), nullptr},
        {"comeca-como-comentario", b("[BANCO]\nSENHA=;#x\n"), QStringLiteral(";#x"), nullptr},
        {"sinais-do-qsettings", b("[BANCO]\nSENHA=@ByteArray(a\\\\b)%20\n"), QStringLiteral("@ByteArray(a\\\\b)%20"),
         nullptr},
        {"bom-e-crlf", b("\xEF\xBB\xBF[BANCO]\r\nSENHA=x y\r\n"), QStringLiteral("x y"), nullptr},
        {"sem-fim-de-linha", b("[BANCO]\nSENHA=fim"), QStringLiteral("fim"), nullptr},
        {"comentarios-recuos-e-outras-secoes",
         b("; senha do banco\n# outra nota\n[GERAL]\nSENHA=nao\n\n"
           "  [BANCO]  \n\tUSUARIO=u\n  ; SENHA=comentada\n  SENHA=sim\n"),
         QStringLiteral("sim"), nullptr},

        {"ausente", std::nullopt, std::nullopt, "Arquivo de configuração não encontrado"},
        {"vazio", b(""), std::nullopt, "não define a senha"},
        {"sem-a-secao", b("[OUTRA]\nSENHA=segredo\n"), std::nullopt, "não define a senha"},
        {"senha-vazia", b("[BANCO]\nSENHA=\n"), std::nullopt, "não define a senha"},
        {"maiusculas-contam", b("[banco]\nsenha=segredo\n"), std::nullopt, "não define a senha"},
        {"secao-aberta", b("[BANCO\nSENHA=segredo\n"), std::nullopt, "linha 1: seção sem o ']'"},
        {"texto-depois-da-secao", b("[BANCO] segredo\n"), std::nullopt, "linha 1: texto depois do ']'"},
        {"secao-sem-nome", b("[]\nSENHA=segredo\n"), std::nullopt, "linha 1: nome de seção inválido"},
        {"byte-nulo", b("[BANCO]\nSENHA=seg\0redo\n"), std::nullopt,
         "linha 2: contém um caractere de controle (chave SENHA)"},
        {"binario", b("\x7f" "ELF\x02\x01\x01\0\0segredo"), std::nullopt, "linha 1: contém um caractere de controle"},
        {"cr-solto", b("[BANCO]\nSENHA=seg\rredo\n"), std::nullopt,
         "linha 2: contém um caractere de controle (chave SENHA)"},
        {"latin1", b("[BANCO]\nSENHA=segredo\xe7\xe3o\n"), std::nullopt, "linha 2: não é texto UTF-8 (chave SENHA)"},
        {"linha-solta", b("[BANCO]\nsegredo\n"), std::nullopt, "linha 2: a linha não é seção, NOME=valor"},
        {"espaco-antes-do-igual", b("[BANCO]\nSENHA = segredo\n"), std::nullopt,
         "linha 2: espaço entre o nome SENHA e o '='"},
        {"nome-com-espaco", b("[BANCO]\nSE NHA=segredo\n"), std::nullopt, "linha 2: nome de chave inválido"},
        {"chave-antes-da-secao", b("SENHA=segredo\n[BANCO]\n"), std::nullopt,
         "linha 1: a chave SENHA vem antes de qualquer seção"},
        {"chave-repetida", b("[BANCO]\nSENHA=segredo\n[BANCO]\nSENHA=segredo\n"), std::nullopt,
         "linha 4: a chave SENHA aparece mais de uma vez na seção BANCO"},
    };
    QTemporaryDir pasta;
    for (const Caso& caso : casos) {
        const QString arquivo = pasta.filePath(QString::fromUtf8(caso.nome) + QStringLiteral(".ini"));
        // With no bytes nothing is written, and the path handed to senhaDoBanco doesn't exist.
        if (caso.bytes)
            gravar(arquivo, *caso.bytes);
        try {
            const QString senha = senhaDoBanco(arquivo);
            if (caso.senha)
                EXPECT_EQ(senha, *caso.senha) << caso.nome;
            else
                ADD_FAILURE() << caso.nome << ": lida, e não recusada com \"" << caso.erro << '"';
        } catch (const Erro& e) {
            // A refusal where a password was expected is reported here and the loop moves on,
            // since the checks below need erro, which is nullptr in such a case.
            if (caso.senha) {
                ADD_FAILURE() << caso.nome << ": recusada: " << e.mensagem().toStdString();
                continue;
            }
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(caso.erro)))
                << caso.nome << ": " << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().contains(arquivo)) << caso.nome << ": " << e.mensagem().toStdString();
            EXPECT_FALSE(e.mensagem().contains(QStringLiteral("segredo"))) << caso.nome;
        }
    }
}

// A user of the test server for one test, dropped when it ends.
class UsuarioDoServidor {
public:
    UsuarioDoServidor(const QString& nome, const QString& senha) : nome_(nome)
    {
        // "create or alter" also covers a user left by an interrupted run, which then takes this
        // password. Quotes are doubled for the SQL literal, so 'f' is sent as ''f''. The
        // two-argument arg() fills both places in one pass, so a "%1" inside the password would
        // stay as it is.
        executar(QStringLiteral("create or alter user %1 password '%2' using plugin Srp")
                     .arg(nome, QString(senha).replace(u'\'', QStringLiteral("''"))));
    }
    // A destructor is noexcept by default, so an Erro leaving it would end the whole test program;
    // it becomes a test failure instead.
    ~UsuarioDoServidor()
    {
        try {
            executar(QStringLiteral("drop user %1 using plugin Srp").arg(nome_));
        } catch (const Erro& e) {
            ADD_FAILURE() << "usuário " << nome_.toStdString() << " não removido: " << e.mensagem().toStdString();
        }
    }
    // A copy would drop the same user a second time.
    UsuarioDoServidor(const UsuarioDoServidor&) = delete;
    UsuarioDoServidor& operator=(const UsuarioDoServidor&) = delete;

private:
    // Works on its own SYSDBA connection for each command. The locals are destroyed in reverse
    // order: statement, transaction, then connection.
    static void executar(const QString& comando)
    {
        Connection sysdba;
        sysdba.databaseName = noServidor(QStringLiteral("RATEIO_DB"));
        sysdba.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + senhaDoBanco(),
                         QStringLiteral("lc_ctype=ISO8859_1")};
        sysdba.open();
        Transaction t(sysdba, {}, AcaoPadrao::rollback);
        t.start();
        Statement st(sysdba, &t);
        st.sql() << comando;
        st.execQuery();
        // Firebird carries out user management at commit; without this line the user would be
        // neither created nor dropped.
        t.commit();
    }
    QString nome_;
};

// Any Erro gives false, whatever its cause, so a false says something about the password only
// beside a true obtained with the same user and database.
bool conecta(const QString& usuario, const QString& senha)
{
    Connection c;
    c.databaseName = noServidor(QStringLiteral("RATEIO_DB"));
    c.params = {QStringLiteral("user_name=") + usuario, QStringLiteral("password=") + senha};
    try {
        c.open();
        return true;
    } catch (const Erro&) {
        return false;
    }
}

TEST(Configuracao, SenhaQueOQSettingsCortariaChegaInteiraAoServidor)
{
    // The value mixes separators, both kinds of quotes, spaces, accents and '#'. Its first ';'
    // comes right after "a", which is why the last check tries "a".
    const QString senha = QStringLiteral("a;b,c=d \"e\" 'f' ação#");
    // Declared before the connections, so the user exists for both and is dropped when the test
    // ends. The name is in capitals because Firebird folds an unquoted name to upper case.
    UsuarioDoServidor usuario(QStringLiteral("TESTE_SENHA"), senha);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("atualizador.ini"));
    // Written as UTF-8, since the reader refuses other encodings, as the "latin1" case shows.
    gravar(arquivo, "[BANCO]\nSENHA=" + senha.toUtf8() + '\n');
    EXPECT_TRUE(conecta(QStringLiteral("TESTE_SENHA"), senhaDoBanco(arquivo)));
    // The server does check it: the same password cut at the ';' is refused.
    EXPECT_FALSE(conecta(QStringLiteral("TESTE_SENHA"), QStringLiteral("a")));
}

}  // namespace
