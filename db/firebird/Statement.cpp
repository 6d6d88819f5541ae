/*
 * Prepares, binds, runs and reads one SQL statement through Firebird's object interface. The text
 * is prepared when first needed; values gather in parametros_ and are packed into an input message
 * at each run, and a row arrives in bufferSaida_ and is decoded into linha_, where field() looks.
 * A query leaves its first row ready, so a caller reads, calls next() and stops once eof_ is set.
 * The handles belong to one opening of the attachment: after it closes or opens again they are
 * released rather than closed, and the next run prepares anew.
 */
#include "db/firebird/Statement.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <QScopeGuard>

#include "db/firebird/Cliente.h"
#include "db/firebird/Connection.h"
#include "db/firebird/Erro.h"
#include "db/firebird/Transaction.h"

namespace {

// The engine's character set ids, as column metadata reports them and parameter metadata takes
// them.
constexpr unsigned charsetOctets = 1;
constexpr unsigned charsetUnicodeFss = 3;
constexpr unsigned charsetUtf8 = 4;
constexpr unsigned charsetIso8859_1 = 21;
constexpr int diasAteJulianoDoFirebird = 2400001;  // ISC_DATE 0 is 1858-11-17

// Lets a unique_ptr give back the metadata's reference on each way out, exceptions included.
struct LiberaMetadados {
    void operator()(Firebird::IMessageMetadata* m) const
    {
        if (m)
            m->release();
    }
};
using Metadados = std::unique_ptr<Firebird::IMessageMetadata, LiberaMetadados>;

// ISC_DATE counts days, so 1 becomes Julian day 2400002, which is 1858-11-18.
QDate paraQDate(ISC_DATE d)
{
    return QDate::fromJulianDay(static_cast<qint64>(d) + diasAteJulianoDoFirebird);
}

ISC_DATE paraIscDate(const QDate& d)
{
    return static_cast<ISC_DATE>(d.toJulianDay() - diasAteJulianoDoFirebird);
}

// ISC_TIME counts ten-thousandths of a second and QTime milliseconds: 36000000 becomes 3600000 ms,
// 01:00. A digit below the millisecond is dropped.
QTime paraQTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

ISC_TIME paraIscTime(const QTime& t)
{
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}

// A character set other than these two is read as Latin-1, one character per byte.
QString decodificar(const char* bytes, qsizetype tamanho, unsigned charset)
{
    if (charset == charsetUtf8 || charset == charsetUnicodeFss)
        return QString::fromUtf8(bytes, tamanho);
    return QString::fromLatin1(bytes, tamanho);
}

// Copies the bytes instead of casting the pointer, which keeps clear of alignment and aliasing
// rules.
template <class T>
T ler(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void escrever(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Whether column `i` is a text blob (sub-type 1), read whole by the statement.
bool textoLongo(Firebird::IMessageMetadata* m, unsigned i)
{
    fb::Status status;
    // The low bit of a type code says only that the column may be null, so it is masked off before
    // comparing.
    const bool texto = (m->getType(&status, i) & ~1u) == SQL_BLOB && m->getSubType(&status, i) == isc_blob_text;
    status.verificar();
    return texto;
}

// Decodes one column of a row message into a Valor, finding the value and its null flag at the
// offsets the metadata gives.
Valor lerColuna(Firebird::IMessageMetadata* m, unsigned i, const unsigned char* buffer)
{
    fb::Status status;
    const unsigned tipo = m->getType(&status, i) & ~1u;
    const unsigned offset = m->getOffset(&status, i);
    const unsigned offsetNulo = m->getNullOffset(&status, i);
    const int escala = m->getScale(&status, i);
    const unsigned tamanho = m->getLength(&status, i);
    const unsigned charset = m->getCharSet(&status, i);
    status.verificar();
    // Tested before the value, because the value's bytes mean nothing when the column is null.
    if (ler<short>(buffer + offsetNulo) != 0)
        return Valor();
    const unsigned char* p = buffer + offset;
    switch (tipo) {
    case SQL_SHORT:
        // Exact numerics keep their raw integer beside the scale, so nothing is rounded: 12.34 in
        // a NUMERIC(9,2) is 1234 with scale -2.
        return Valor(Numero{ler<ISC_SHORT>(p), escala});
    case SQL_LONG:
        return Valor(Numero{ler<ISC_LONG>(p), escala});
    case SQL_INT64:
        return Valor(Numero{ler<ISC_INT64>(p), escala});
    case SQL_FLOAT:
        return Valor(static_cast<double>(ler<float>(p)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Valor(ler<double>(p));
    case SQL_BOOLEAN:
        return Valor(*p != 0);
    // A CHAR comes padded to its full length, and the padding is kept. In OCTETS the bytes are
    // data, not text, and are not decoded.
    case SQL_TEXT:
        if (charset == charsetOctets)
            return Valor(QByteArray(reinterpret_cast<const char*>(p), tamanho));
        return Valor(decodificar(reinterpret_cast<const char*>(p), tamanho, charset));
    case SQL_VARYING: {
        // A VARCHAR starts with a two-byte length; its bytes follow at offset 2, and what lies
        // beyond them is not part of the value.
        const auto n = ler<unsigned short>(p);
        if (charset == charsetOctets)
            return Valor(QByteArray(reinterpret_cast<const char*>(p + 2), n));
        return Valor(decodificar(reinterpret_cast<const char*>(p + 2), n, charset));
    }
    case SQL_TYPE_DATE:
        return Valor(paraQDate(ler<ISC_DATE>(p)));
    case SQL_TYPE_TIME:
        return Valor(paraQTime(ler<ISC_TIME>(p)));
    case SQL_TIMESTAMP: {
        const auto ts = ler<ISC_TIMESTAMP>(p);
        return Valor(QDateTime(paraQDate(ts.timestamp_date), paraQTime(ts.timestamp_time)));
    }
    case SQL_BLOB:
    case SQL_ARRAY:
        // Other blobs are not read: the id tells null from set. Text blobs
        // are read whole by the statement (lerTextoLongo).
        return Valor(QByteArray(reinterpret_cast<const char*>(p), 8));
    default:
        throw Erro(QStringLiteral("Tipo de coluna não suportado: %1").arg(tipo));
    }
}

}  // namespace

void Parametro::definir(const Valor& v)
{
    // A name used twice fills both places: with positions 0 and 2, both entries get the same
    // value.
    for (int i : posicoes_)
        statement_.parametros_.at(static_cast<size_t>(i)) = v;
}

void Parametro::setInteger(int v)
{
    definir(Valor(Numero{v, 0}));
}

void Parametro::setTime(const QDateTime& v)
{
    // Only the time of day is bound; the date part is left out.
    definir(Valor(v.time()));
}

void Parametro::setString(const QString& v)
{
    definir(Valor(v));
}

void Parametro::setNull()
{
    definir(Valor());
}

// It shares the attachment's record, not the Connection, so it can still tell that its handles are
// gone after the Connection has been destroyed. The transaction is a plain pointer, which the
// caller keeps alive.
Statement::Statement(Connection& connection, Transaction* transaction)
    : anexo_(connection.anexo()), transaction_(transaction)
{
}

Statement::~Statement()
{
    liberarHandle();
}

// An open handle is not enough: after a close and a new open it is set again, but the count has
// gone from 1 to 2, and handles prepared at 1 belong to the old attachment.
bool Statement::doAnexoAtual() const
{
    return anexo_->handle && anexo_->aberturas == preparadoEm_;
}

QStringList& Statement::sql()
{
    // The caller may change the text through the reference, so the preparation is dropped, and
    // with it the parameter values. The text therefore has to be set before the parameters.
    desfazerPreparo();
    return sql_;
}

// Gives up the cursor before the statement it came from. On a live attachment close and free
// release the interface when they succeed; when they fail, or the attachment is gone, the
// reference is released by hand. Server errors are not reported, since the destructor also comes
// through here.
void Statement::liberarHandle()
{
    const bool vivos = doAnexoAtual();
    if (cursor_) {
        fb::Status status;
        if (vivos)
            cursor_->close(&status);
        if (!vivos || status.temErro())
            cursor_->release();
        cursor_ = nullptr;
    }
    if (saida_) {
        saida_->release();
        saida_ = nullptr;
    }
    if (statement_) {
        fb::Status status;
        if (vivos)
            statement_->free(&status);
        if (!vivos || status.temErro())
            statement_->release();
        statement_ = nullptr;
    }
    eof_ = true;
}

// Besides the handles this forgets columns, row and parameter values, which depend on the text
// that was prepared.
void Statement::desfazerPreparo()
{
    liberarHandle();
    colunas_.clear();
    linha_.clear();
    parametros_.clear();
}

Firebird::ITransaction* Statement::transacaoAtiva() const
{
    if (!anexo_->handle)
        throw Erro(QStringLiteral("A conexão com o banco de dados não está aberta"));
    if (!transaction_ || !transaction_->active())
        throw Erro(QStringLiteral("A transação não está ativa"));
    return transaction_->handle();
}

void Statement::prepare()
{
    // Calling this again costs nothing while the attachment is the same. After a new opening
    // everything is prepared afresh and the parameters start as null.
    if (prepared() && doAnexoAtual())
        return;
    desfazerPreparo();
    Firebird::ITransaction* tra = transacaoAtiva();
    texto_ = reescreverParametros(sql_.join(QStringLiteral("\r\n")));
    const bool utf8 = anexo_->utf8;
    const QByteArray bytes = utf8 ? texto_.texto.toUtf8() : fb::latin1Estrito(texto_.texto);
    fb::Status status;
    Firebird::IStatement* s = anexo_->handle->prepare(&status, tra, static_cast<unsigned>(bytes.size()),
                                                            bytes.constData(), SQL_DIALECT_V6,
                                                            Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    status.verificar();
    // Stored only after the check, so a text the server refuses leaves the statement unprepared.
    statement_ = s;
    preparadoEm_ = anexo_->aberturas;
    saida_ = statement_->getOutputMetadata(&status);
    status.verificar();
    const unsigned colunas = saida_->getCount(&status);
    status.verificar();
    for (unsigned i = 0; i < colunas; ++i) {
        const char* nome = saida_->getAlias(&status, i);
        colunas_.push_back(utf8 ? QString::fromUtf8(nome) : QString::fromLatin1(nome));
        status.verificar();
    }
    // One buffer of a row's size serves the whole run; a fetch overwrites the row before it.
    bufferSaida_.assign(saida_->getMessageLength(&status), 0);
    status.verificar();
    Metadados entrada(statement_->getInputMetadata(&status));
    status.verificar();
    // The larger count is taken because a text may hold its own question marks: with one of them
    // and no names, quantidade is 0 and the server counts 1. A parameter left unset goes out as
    // null.
    parametros_.assign(std::max<size_t>(entrada->getCount(&status), static_cast<size_t>(texto_.quantidade)), Valor());
    status.verificar();
}

Parametro Statement::param(const QString& nome)
{
    // The positions of the names exist only once the text has been rewritten, which prepare does.
    prepare();
    const auto it = texto_.posicoes.constFind(nome.toUpper());
    if (it == texto_.posicoes.cend())
        throw Erro(QStringLiteral("Parâmetro %1 não encontrado").arg(nome));
    return Parametro(*this, *it);
}

const Valor& Statement::field(const QString& nome) const
{
    // Of two columns with the same name, the first is found. An unknown name throws even when
    // there is no row.
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].compare(nome, Qt::CaseInsensitive) == 0) {
            // Past the last row a column reads as an empty text.
            static const Valor vazio{QString()};
            return linha_.empty() ? vazio : linha_[i];
        }
    throw Erro(QStringLiteral("Coluna %1 não encontrada").arg(nome));
}

// Builds the input message in two passes: the first replaces the server's parameter types with
// those of the values held, leaving conversion to the server, and the second writes the values at
// the offsets that result. The caller receives the metadata with its reference and must release
// it; without parameters it is null and the buffer empty.
std::vector<unsigned char> Statement::mensagemDeEntrada(Firebird::IMessageMetadata*& metadados)
{
    metadados = nullptr;
    if (parametros_.empty())
        return {};
    fb::Status status;
    Metadados descrita(statement_->getInputMetadata(&status));
    status.verificar();
    Firebird::IMetadataBuilder* builder = descrita->getBuilder(&status);
    status.verificar();
    // Keeps the encoded texts between the passes, so the length declared and the bytes copied come
    // from the same array.
    std::vector<QByteArray> textos(parametros_.size());
    for (unsigned i = 0; i < parametros_.size(); ++i) {
        const Valor::Dado& d = parametros_[i].dado();
        if (std::holds_alternative<Numero>(d)) {
            // The added 1 marks the type as nullable. Integers go as 64 bits with their own scale,
            // whatever the width of the target column.
            builder->setType(&status, i, SQL_INT64 + 1);
            builder->setLength(&status, i, sizeof(ISC_INT64));
            builder->setScale(&status, i, std::get<Numero>(d).escala);
        } else if (std::holds_alternative<QTime>(d)) {
            builder->setType(&status, i, SQL_TYPE_TIME + 1);
            builder->setLength(&status, i, sizeof(ISC_TIME));
        } else if (std::holds_alternative<QDateTime>(d)) {
            builder->setType(&status, i, SQL_TIMESTAMP + 1);
            builder->setLength(&status, i, sizeof(ISC_TIMESTAMP));
        } else if (std::holds_alternative<QString>(d)) {
            const bool utf8 = anexo_->utf8;
            textos[i] = utf8 ? std::get<QString>(d).toUtf8() : fb::latin1Estrito(std::get<QString>(d));
            builder->setType(&status, i, SQL_VARYING + 1);
            // An empty text is declared one byte long, while its length prefix in the message
            // still says 0.
            builder->setLength(&status, i, static_cast<unsigned>(std::max<qsizetype>(1, textos[i].size())));
            builder->setCharSet(&status, i, utf8 ? charsetUtf8 : charsetIso8859_1);
        } else if (!std::holds_alternative<std::monostate>(d)) {
            // The builder is a bare pointer, so it is released by hand before each throw. A null
            // value does not come here: it keeps the type the server described.
            builder->release();
            throw Erro(QStringLiteral("Tipo de parâmetro não suportado"));
        }
        if (status.temErro())
            break;
    }
    if (status.temErro()) {
        builder->release();
        status.verificar();
    }
    // Offsets and message length depend on the types just set, so they are read from this new
    // metadata and not from the server's description.
    Metadados final(builder->getMetadata(&status));
    builder->release();
    status.verificar();
    std::vector<unsigned char> buffer(final->getMessageLength(&status), 0);
    status.verificar();
    for (unsigned i = 0; i < parametros_.size(); ++i) {
        unsigned char* p = buffer.data() + final->getOffset(&status, i);
        unsigned char* nulo = buffer.data() + final->getNullOffset(&status, i);
        status.verificar();
        const Valor::Dado& d = parametros_[i].dado();
        // The indicator is -1 for null and 0 for a value; for a null the value's bytes stay zero.
        escrever<short>(nulo, std::holds_alternative<std::monostate>(d) ? -1 : 0);
        if (const auto* n = std::get_if<Numero>(&d))
            escrever<ISC_INT64>(p, n->valor);
        else if (const auto* t = std::get_if<QTime>(&d))
            escrever<ISC_TIME>(p, paraIscTime(*t));
        else if (const auto* dt = std::get_if<QDateTime>(&d))
            escrever<ISC_TIMESTAMP>(p, ISC_TIMESTAMP{paraIscDate(dt->date()), paraIscTime(dt->time())});
        else if (std::holds_alternative<QString>(d)) {
            // Same layout as a VARCHAR read from a row: two bytes of length, then the text.
            escrever<unsigned short>(p, static_cast<unsigned short>(textos[i].size()));
            std::memcpy(p + 2, textos[i].constData(), static_cast<size_t>(textos[i].size()));
        }
    }
    metadados = final.release();
    return buffer;
}

void Statement::execQuery()
{
    prepare();
    // Ends the cursor of an earlier run but keeps the preparation, so a statement can run again
    // with new values.
    close();
    Firebird::ITransaction* tra = transacaoAtiva();
    Firebird::IMessageMetadata* bruto = nullptr;
    std::vector<unsigned char> entrada = mensagemDeEntrada(bruto);
    // Takes ownership at once, so the metadata is released even if a later step throws.
    Metadados metadadosEntrada(bruto);
    fb::Status status;
    const unsigned tipo = statement_->getType(&status);
    status.verificar();
    if (tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd) {
        Firebird::IResultSet* cursor =
            statement_->openCursor(&status, tra, metadadosEntrada.get(), entrada.empty() ? nullptr : entrada.data(),
                                   saida_, 0);
        status.verificar();
        cursor_ = cursor;
        eof_ = false;
        // Fetches the first row now, so eof_ already tells an empty result right after the run.
        next();
        return;
    }
    // A statement that is no query may still return one row, as EXECUTE PROCEDURE or INSERT with
    // RETURNING does. It is written straight into the buffer, without a cursor.
    const bool temSaida = !colunas_.empty();
    statement_->execute(&status, tra, metadadosEntrada.get(), entrada.empty() ? nullptr : entrada.data(),
                        temSaida ? saida_ : nullptr, temSaida ? bufferSaida_.data() : nullptr);
    status.verificar();
    eof_ = !temSaida;
    if (temSaida)
        lerLinha();
}

void Statement::next()
{
    if (cursor_ && !doAnexoAtual())
        liberarHandle();
    // This also ends a run that returned its single row without a cursor.
    if (!cursor_) {
        eof_ = true;
        return;
    }
    fb::Status status;
    const int r = cursor_->fetchNext(&status, bufferSaida_.data());
    status.verificar();
    if (r == Firebird::IStatus::RESULT_OK) {
        lerLinha();
        return;
    }
    // No row came, so the row is emptied, and field() then answers with the empty text.
    eof_ = true;
    linha_.clear();
}

void Statement::lerLinha()
{
    linha_.clear();
    for (unsigned i = 0; i < colunas_.size(); ++i) {
        linha_.push_back(lerColuna(saida_, i, bufferSaida_.data()));
        // For a text blob lerColuna gives just the blob's id, which is replaced by its contents. A
        // null one is skipped, having no blob to open.
        if (textoLongo(saida_, i) && !linha_.back().isNull())
            linha_.back() = lerTextoLongo(i);
    }
}

// A text blob's contents, whole: the catalog's sources of views, triggers and
// procedures, which no varchar holds in every character set (8191 characters
// of UTF8 fill the engine's longest one).
Valor Statement::lerTextoLongo(unsigned coluna)
{
    fb::Status status;
    const unsigned offset = saida_->getOffset(&status, coluna);
    const unsigned charset = saida_->getCharSet(&status, coluna);
    status.verificar();
    ISC_QUAD id;
    std::memcpy(&id, bufferSaida_.data() + offset, sizeof id);
    // The id is good only inside a transaction, so the row has to be read while the statement's
    // own is active.
    Firebird::IBlob* blob = anexo_->handle->openBlob(&status, transacaoAtiva(), &id, 0, nullptr);
    status.verificar();
    // Releases the blob if a read or the close throws; the pointer is cleared after a good close
    // so that it is not released twice.
    const auto libera = qScopeGuard([&] {
        if (blob)
            blob->release();
    });
    QByteArray bytes;
    std::vector<char> pedaco(32768);
    for (;;) {
        unsigned lidos = 0;
        const int r = blob->getSegment(&status, static_cast<unsigned>(pedaco.size()), pedaco.data(), &lidos);
        status.verificar();
        // RESULT_SEGMENT means the segment did not fit and goes on in the next call: one of 40000
        // bytes arrives as 32768 and then 7232. Any other result ends the blob.
        if (r != Firebird::IStatus::RESULT_OK && r != Firebird::IStatus::RESULT_SEGMENT)
            break;
        bytes.append(pedaco.data(), lidos);
    }
    blob->close(&status);
    status.verificar();
    blob = nullptr;  // close released it
    // Decoded once all bytes are together, because a UTF-8 character may be split between two
    // pieces.
    return Valor(decodificar(bytes.constData(), bytes.size(), charset));
}

// Closes the cursor and leaves the statement prepared. Unlike liberarHandle it reports the
// server's error, but only after the cursor has been forgotten, so a second call does not close it
// again.
void Statement::close()
{
    if (cursor_ && !doAnexoAtual())
        liberarHandle();
    if (cursor_) {
        fb::Status status;
        cursor_->close(&status);
        if (status.temErro())
            cursor_->release();
        cursor_ = nullptr;
        status.verificar();
    }
    eof_ = true;
}

qint64 Statement::rowsAffected() const
{
    // With nothing prepared, or its attachment gone, there is no handle to ask and the answer is
    // 0.
    if (!statement_ || !doAnexoAtual())
        return 0;
    fb::Status status;
    const ISC_UINT64 n = statement_->getAffectedRecords(&status);
    status.verificar();
    return static_cast<qint64>(n);
}
