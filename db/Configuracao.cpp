/*
 * Reads a text file of sections and NOME=valor lines into a map keyed by section and name, which
 * `valor` looks up. `ler` loads the whole file and passes its bytes to `interpretar`, which goes
 * line by line and throws an `Erro` at the first malformed one, so a caller gets a complete
 * configuration or none. `Leitura` decodes each line and raises those errors with the file and
 * line number. Messages may name a section or key, but leave the value out.
 */
#include "db/Configuracao.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

#include "db/firebird/Erro.h"

namespace {

// Other Unicode spaces, such as U+00A0, do not count, so a line that holds only one is malformed.
bool ehBranco(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool nomeValido(QStringView nome)
{
    if (nome.isEmpty())
        return false;
    for (QChar c : nome) {
        const bool letraOuDigito = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!letraOuDigito && c != u'_' && c != u'.' && c != u'-')
            return false;
    }
    return true;
}

bool temControle(const QByteArray& linha)
{
    for (char c : linha) {
        // Bytes from 0x80 up pass, since UTF-8 decoding judges them later. Without the cast, a
        // signed `char` 0xC3 would be negative and pass for a control character.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f)
            return true;
    }
    return false;
}

// The setting a raw line gives, when its start reads as one: named in an
// error about the rest of the line, so that the operator knows which value
// to look at without the message showing it.
QString chaveDaLinha(const QByteArray& linha)
{
    const QByteArray antes = linha.left(linha.indexOf('=')).trimmed();
    const QString nome = QString::fromLatin1(antes);
    return linha.contains('=') && nomeValido(nome) ? QStringLiteral(" (chave %1)").arg(nome) : QString();
}

class Leitura {
public:
    explicit Leitura(const QString& arquivo) : arquivo_(arquivo) {}

    [[noreturn]] void erro(int linha, const QString& motivo) const
    {
        throw Erro(QStringLiteral("Arquivo de configuração mal formado: %1, linha %2: %3")
                       .arg(arquivo_)
                       .arg(linha)
                       .arg(motivo));
    }

    // The line as text, or an error when it is not text.
    QString texto(int numero, const QByteArray& linha) const
    {
        // Tested first because control bytes are valid UTF-8 and would pass the decoder.
        if (temControle(linha))
            erro(numero, QStringLiteral("contém um caractere de controle%1; o arquivo deve ser texto")
                             .arg(chaveDaLinha(linha)));
        // Stateless makes a sequence cut off at the line's end an error; ConvertInitialBom keeps a
        // BOM as a character instead of dropping it, so one that starts a later line is not lost
        // unnoticed.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        // Decoding happens on conversion to `QString`, so `hasError` means something only after
        // this line.
        const QString texto = utf8.decode(linha);
        if (utf8.hasError())
            erro(numero, QStringLiteral("não é texto UTF-8%1").arg(chaveDaLinha(linha)));
        return texto;
    }

private:
    QString arquivo_;
};

}  // namespace

Configuracao Configuracao::ler(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    if (!info.isFile())
        throw Erro(QStringLiteral("Arquivo de configuração não encontrado: %1").arg(arquivo));
    if (!info.isReadable())
        throw Erro(QStringLiteral("Este usuário não tem permissão para ler o arquivo de configuração %1 "
                                  "(dono %2, grupo %3)")
                       .arg(arquivo, info.owner(), info.group()));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Arquivo de configuração ilegível: %1 (%2)").arg(arquivo, f.errorString()));
    const QByteArray bytes = f.readAll();
    // `readAll` returns what it got even when reading fails, so a short file would otherwise be
    // taken as whole.
    if (f.error() != QFileDevice::NoError)
        throw Erro(QStringLiteral("Arquivo de configuração ilegível: %1 (%2)").arg(arquivo, f.errorString()));
    return interpretar(bytes, arquivo);
}

Configuracao Configuracao::interpretar(const QByteArray& bytes, const QString& arquivo)
{
    const Leitura leitura(arquivo);
    Configuracao configuracao;
    QByteArray conteudo = bytes;
    if (conteudo.startsWith("\xEF\xBB\xBF"))
        conteudo.remove(0, 3);
    const QList<QByteArray> linhas = conteudo.split('\n');
    QString secao;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const int numero = static_cast<int>(i + 1);
        QByteArray bruta = linhas[i];
        // Takes off one CR of a CRLF ending; any other CR is refused as a control character.
        if (bruta.endsWith('\r'))
            bruta.chop(1);
        // Comments are decoded too, so a bad byte in one stops the reading.
        const QString texto = leitura.texto(numero, bruta);
        qsizetype inicio = 0;
        while (inicio < texto.size() && ehBranco(texto[inicio]))
            ++inicio;
        const QStringView linha = QStringView(texto).mid(inicio);
        if (linha.isEmpty() || linha.startsWith(u';') || linha.startsWith(u'#'))
            continue;
        if (linha.startsWith(u'[')) {
            const qsizetype fim = linha.indexOf(u']');
            if (fim < 0)
                leitura.erro(numero, QStringLiteral("seção sem o ']' que a fecha"));
            if (!nomeValido(linha.mid(1, fim - 1)))
                leitura.erro(numero, QStringLiteral("nome de seção inválido (use letras, dígitos, '_', '.' e '-')"));
            for (QChar c : linha.mid(fim + 1))
                if (!ehBranco(c))
                    leitura.erro(numero, QStringLiteral("texto depois do ']' da seção"));
            // A section may appear again: its keys join the earlier ones, and a repeated key is
            // still caught.
            secao = linha.mid(1, fim - 1).toString();
            continue;
        }
        // The first '=' divides the line: `a=b=c` gives the name `a` and the value `b=c`.
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0)
            leitura.erro(numero, QStringLiteral("a linha não é seção, NOME=valor, comentário nem linha em branco"));
        const QStringView nome = linha.left(igual);
        if (!nome.isEmpty() && ehBranco(nome.back()) && nomeValido(nome.trimmed()))
            leitura.erro(numero, QStringLiteral("espaço entre o nome %1 e o '='; escreva %1=valor (o valor é lido "
                                                "exatamente como escrito depois do '=')")
                                     .arg(nome.trimmed()));
        if (!nomeValido(nome))
            leitura.erro(numero, QStringLiteral("nome de chave inválido (use letras, dígitos, '_', '.' e '-')"));
        if (secao.isEmpty())
            leitura.erro(numero, QStringLiteral("a chave %1 vem antes de qualquer seção").arg(nome));
        const bool nova =
            configuracao.valores_.try_emplace({secao, nome.toString()}, linha.mid(igual + 1).toString()).second;
        if (!nova)
            leitura.erro(numero, QStringLiteral("a chave %1 aparece mais de uma vez na seção %2").arg(nome, secao));
    }
    return configuracao;
}

// A key written as `a=` gives an empty string; only an absent one gives `nullopt`.
std::optional<QString> Configuracao::valor(const QString& secao, const QString& chave) const
{
    const auto it = valores_.find({secao, chave});
    if (it == valores_.end())
        return std::nullopt;
    return it->second;
}
