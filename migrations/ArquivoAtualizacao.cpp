/*
 * Reads a whole update script, decodes it to text and rewrites its line endings in one uniform
 * form. The first bytes choose the decoder, and the decoded text is then scanned line by line.
 * Open and read failures surface as Erro, and an empty file gives an empty string.
 */
#include "migrations/ArquivoAtualizacao.h"

#include <QFile>
#include <QStringDecoder>

#include <array>

#include "db/firebird/Erro.h"

namespace {

// Windows-1252 differs from ISO-8859-1 only in 0x80..0x9F; its five unused
// codes read as the C1 control of the same value.
constexpr std::array<char16_t, 32> cp1252Alto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString deWindows1252(QByteArrayView bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The unsigned cast above keeps bytes from 0x80 up positive for this range test. 0x80
        // takes entry 0, U+20AC, while 0xE7 lies outside the table and stays U+00E7.
        texto[i] = QChar(b >= 0x80 && b <= 0x9F ? cp1252Alto[b - 0x80] : char16_t{b});
    }
    return texto;
}

QString decodificar(const QByteArray& bytes)
{
    // Each mark is cut off before decoding, so it never becomes part of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.sliced(2));
    return deWindows1252(bytes);
}

}  // namespace

QString lerArquivoAtualizacao(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(caminho, arquivo.errorString()));
    const QByteArray bytes = arquivo.readAll();
    // readAll() returns whatever it got before a failure, so without this check a truncated script
    // would pass as complete.
    if (arquivo.error() != QFileDevice::NoError)
        throw Erro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(caminho, arquivo.errorString()));
    const QString texto = decodificar(bytes);
    // Lines end at CR LF, LF or CR alone; each is followed by CR LF.
    QString resultado;
    resultado.reserve(texto.size() + texto.size() / 16);
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype fim = inicio;
        while (fim < texto.size() && texto[fim] != u'\r' && texto[fim] != u'\n')
            ++fim;
        resultado += QStringView(texto).mid(inicio, fim - inicio);
        resultado += QStringLiteral("\r\n");
        // Steps over the LF of a CR LF pair; otherwise the pair would count as two endings and add
        // a blank line.
        if (fim < texto.size() && texto[fim] == u'\r' && fim + 1 < texto.size() && texto[fim + 1] == u'\n')
            ++fim;
        // Text that ends in a line break leaves inicio at the size, so no extra empty line
        // follows: "a\n" and "a" both give one line.
        inicio = fim + 1;
    }
    return resultado;
}
