/*
 * Puts an explanation in the operator's language in front of the engine's text when an attach
 * fails. The error's codes choose the case, and the database name, split into server and path,
 * decides whether the network or the local file system can be the cause. For local files the file
 * system is asked for a closer reason, and for a structure mismatch the engine's own message is
 * parsed. Each helper answers with an empty string when it has nothing to add, and in the end an
 * empty explanation hands back the original error untouched.
 */
#include "motor/instalacao/FalhaDeConexao.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <unistd.h>

#include "db/firebird/CodigosDeErro.h"
#include "db/Instalacao.h"
#include "motor/instalacao/NomeDoBanco.h"

namespace {

// It brings its own semicolon, full stop and trailing space, so the messages set its placeholder
// directly between two sentences with nothing around it.
const QString nadaAlterado = QStringLiteral("; nada foi alterado. ");

bool tem(const Erro& erro, long codigo)
{
    return std::ranges::find(erro.codigos(), codigo) != erro.codigos().end();
}

struct Endereco {
    QString servidor;
    QString porta;
};

// "servidor", "servidor/3051", "inet://servidor:3051": the address and the
// port (or service) the client tried, 3050 unless the name gives another.
Endereco enderecoDe(const QString& servidor)
{
    QString resto = servidor;
    const qsizetype protocolo = resto.indexOf(QStringLiteral("://"));
    if (protocolo >= 0) {
        resto = resto.mid(protocolo + 3);
        const qsizetype doisPontos = resto.lastIndexOf(u':');
        // The last colon is the one before the port, so "[::1]:3051" splits into "[::1]" and
        // "3051". A text ending in a bracket is an IPv6 address without a port, whose colons must
        // not be cut.
        if (doisPontos > 0 && !resto.endsWith(u']'))
            return {resto.left(doisPontos), resto.mid(doisPontos + 1)};
        return {resto, QStringLiteral("3050")};
    }
    const qsizetype barra = resto.indexOf(u'/');
    if (barra > 0)
        return {resto.left(barra), resto.mid(barra + 1)};
    return {resto, QStringLiteral("3050")};
}

// What the file system says of a file of this machine that the engine, in
// this process, could not open; nothing when it says nothing wrong.
QString explicarArquivo(const QString& caminho)
{
    const QFileInfo arquivo(caminho);
    // exists() follows links, so a link whose target is gone fails it but passes isSymLink(), and
    // is not reported as a missing file.
    if (!arquivo.exists() && !arquivo.isSymLink())
        return QStringLiteral("O arquivo do banco de dados %1 não existe%2Confira o caminho (a pasta, o nome do arquivo, "
                              "um disco ou uma pasta de rede que não esteja montada) e escolha o arquivo do banco de "
                              "dados da instalação")
            .arg(caminho, nadaAlterado);
    // This has to come before the permission test, which a folder open to reading and writing
    // would pass.
    if (arquivo.isDir())
        return QStringLiteral("%1 é uma pasta, não o arquivo do banco de dados%2Escolha o arquivo do banco de dados "
                              "(.fdb) que está nela")
            .arg(caminho, nadaAlterado);
    // The && reads errno only after access has failed, before another call can change it. A
    // failure for another reason, such as a read-only file system, gives no text here, since
    // changing permissions would not cure it.
    if (::access(QFile::encodeName(caminho).constData(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM))
        return QStringLiteral("O usuário %2, com o qual o motor do Firebird rodou, não tem permissão para ler e gravar "
                              "o arquivo do banco de dados %1 (ou para entrar na sua pasta)%3Execute a atualização com "
                              "um usuário que possa ler e gravar o arquivo (o dono dele, ou um usuário do grupo do "
                              "arquivo quando o grupo pode gravá-lo), ou dê ao usuário %2 leitura e gravação no "
                              "arquivo")
            .arg(caminho, usuarioDoProcesso(), nadaAlterado);
    return QString();
}

// How to turn the file of an older structure into one this engine opens, on
// this machine: a backup by the older Firebird's gbak, restored by this
// one's. Debian 13 has both Firebird 3.0 and 4.0; its gbak picks the
// version with --fb-ver.
QString comoConverter(const QString& caminho, int encontrada, const QString& suportada)
{
    const QFileInfo arquivo(caminho);
    // Only the last extension is dropped. For /dados/rateio.fdb and a supported structure 13.1 the
    // backup is /dados/rateio.fbk and the restored file /dados/rateio-ods13.fdb, a name of its
    // own, so that the original stays beside it.
    const QString semExtensao = arquivo.absolutePath() + u'/' + arquivo.completeBaseName();
    const QString copia = semExtensao + QStringLiteral(".fbk");
    const QString novo = semExtensao + QStringLiteral("-ods") + suportada.section(u'.', 0, 0) + QStringLiteral(".fdb");
    // Structure 12 is Firebird 3.0's, the one whose gbak can be installed beside this one; other
    // structures get the general advice to make the backup with the old server.
    if (encontrada == 12)
        return QStringLiteral("converta-o neste computador com o gbak do Firebird 3.0 e depois o deste Firebird (no "
                              "Debian 13, com os pacotes firebird3.0-utils e firebird3.0-server-core instalados): "
                              "gbak --fb-ver 3.0 -b %1 %2 e depois gbak -c %2 %3; o arquivo novo, da estrutura %4, é "
                              "o que se atualiza")
            .arg(caminho, copia, novo, suportada);
    return QStringLiteral(
        "converta-o: um backup feito por esse servidor (gbak -b %1 %2) e restaurado por este Firebird "
        "(gbak -c %2 %3) dá um arquivo da estrutura %4")
        .arg(caminho, copia, novo, suportada);
}

// "found 11.0, support 12.2" in the engine's text.
QString explicarEstrutura(const Erro& erro, const QString& caminho)
{
    // The two versions are taken from the wording of the message. If it does not match, the result
    // is empty and the operator gets the engine's text alone.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("found (\\d+)\\.(\\d+), support (\\d+)\\.(\\d+)")).match(erro.mensagem());
    if (!m.hasMatch())
        return QString();
    const QString encontrada = m.captured(1) + u'.' + m.captured(2);
    const QString suportada = m.captured(3) + u'.' + m.captured(4);
    // Only the major numbers are compared, and as integers: 11.0 found against 13.1 supported is
    // 11 < 13, an older file. As text, "9" would sort after "13".
    const bool maisAntigo = m.captured(1).toInt() < m.captured(3).toInt();
    if (!maisAntigo)
        return QStringLiteral("O arquivo %1 é de um servidor Firebird mais novo que este: a estrutura em disco (ODS) "
                              "dele é a %2, e este Firebird abre a %3%4Atualize-o através do servidor que o usa, "
                              "informando o banco como servidor:caminho (por exemplo, 192.168.0.10:/dados/rateio.fdb)")
            .arg(caminho, encontrada, suportada, nadaAlterado);
    return QStringLiteral("O arquivo %1 é de um servidor Firebird mais antigo: a estrutura em disco (ODS) dele é a %2, "
                          "e este Firebird abre a %3%4Atualize-o através do servidor antigo que o usa, informando o "
                          "banco como servidor:caminho (por exemplo, 192.168.0.10:/dados/rateio.fdb), ou %5")
        .arg(caminho, encontrada, suportada, nadaAlterado, comoConverter(caminho, m.captured(1).toInt(), suportada));
}

QString explicar(const Erro& erro, const QString& caminho)
{
    // The order of the tests counts, as the first match returns. Network, password and structure
    // codes are settled before the file itself is examined.
    const NomeDoBanco nome = NomeDoBanco::ler(caminho);
    if (tem(erro, codigoDoFirebird::rede) && nome.noServidor()) {
        const Endereco e = enderecoDe(nome.servidor);
        return QStringLiteral("Não foi possível chegar ao servidor Firebird em %1, porta %2%3Confira se o computador %1 "
                              "está ligado e na rede, se o serviço do Firebird está em execução nele e se a porta %2 "
                              "está liberada no firewall")
            .arg(e.servidor, e.porta, nadaAlterado);
    }
    if (tem(erro, codigoDoFirebird::usuarioOuSenha))
        return QStringLiteral("O servidor Firebird %1 recusou o usuário SYSDBA com a senha do arquivo de configuração "
                              "%2 (seção BANCO, chave SENHA)%3Grave nesse arquivo a senha do SYSDBA desse servidor e "
                              "execute de novo")
            .arg(nome.noServidor() ? QStringLiteral("em ") + enderecoDe(nome.servidor).servidor
                                   : QStringLiteral("deste computador"),
                 instalacao::arquivoDeConfiguracao(), nadaAlterado);
    if (tem(erro, codigoDoFirebird::estruturaEmDisco))
        return explicarEstrutura(erro, nome.banco);
    const bool local = !nome.noServidor();
    if (local && (tem(erro, codigoDoFirebird::arquivoInacessivel) || tem(erro, codigoDoFirebird::semPermissao))) {
        // An empty answer falls through on purpose: a file that exists and may be read and written
        // can still be no database, which the next test decides.
        if (const QString texto = explicarArquivo(caminho); !texto.isEmpty())
            return texto;
    }
    // A file that opens but cannot be read as a database (too short for a
    // header, say) is no database either.
    const bool ilegivel = local && tem(erro, codigoDoFirebird::arquivoInacessivel) && QFileInfo(caminho).isFile();
    if (tem(erro, codigoDoFirebird::naoEBanco) || ilegivel)
        return QStringLiteral("O arquivo %1 não é um banco de dados do Firebird, ou está danificado a ponto de não ser "
                              "reconhecido%2Escolha o arquivo do banco de dados da instalação, ou restaure uma cópia de "
                              "segurança dele")
            .arg(nome.banco, nadaAlterado);
    return QString();
}

}  // namespace

QString usuarioDoProcesso()
{
    const uid_t uid = ::geteuid();
    // A user id without an entry in the user database gives null, and then the number itself
    // stands in for the name. The name is copied at once because getpwuid may reuse its buffer on
    // the next call.
    if (const passwd* p = ::getpwuid(uid))
        return QString::fromLocal8Bit(p->pw_name);
    return QString::number(uid);
}

Erro explicarFalhaDeConexao(const Erro& erro, const QString& caminho)
{
    const QString explicacao = explicar(erro, caminho);
    if (explicacao.isEmpty())
        return erro;
    // Keeping the codes and SQLSTATE lets a caller still tell the kinds of failure apart after the
    // text has changed.
    return Erro(explicacao + QStringLiteral(".\r\n") + erro.textoCompleto(), erro.codigos(), erro.sqlState());
}
