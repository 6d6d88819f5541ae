#include "db/firebird/Servico.h"

#include <ibase.h>

#include "db/firebird/Cliente.h"
#include "db/firebird/Erro.h"

namespace {

// A parameter block built item by item; released with the object.
class Bloco {
public:
    explicit Bloco(unsigned tipo)
    {
        fb::Status status;
        builder_ = fb::master()->getUtilInterface()->getXpbBuilder(&status, tipo, nullptr, 0);
        status.verificar();
    }
    ~Bloco() { builder_->dispose(); }
    Bloco(const Bloco&) = delete;
    Bloco& operator=(const Bloco&) = delete;

    Bloco& texto(unsigned char tag, const QString& valor)
    {
        fb::Status status;
        builder_->insertString(&status, tag, valor.toUtf8().constData());
        status.verificar();
        return *this;
    }
    Bloco& inteiro(unsigned char tag, int valor)
    {
        fb::Status status;
        builder_->insertInt(&status, tag, valor);
        status.verificar();
        return *this;
    }
    Bloco& marca(unsigned char tag)
    {
        fb::Status status;
        builder_->insertTag(&status, tag);
        status.verificar();
        return *this;
    }
    Firebird::IXpbBuilder& builder() { return *builder_; }
    unsigned tamanho()
    {
        fb::Status status;
        const unsigned t = builder_->getBufferLength(&status);
        status.verificar();
        return t;
    }
    const unsigned char* bytes()
    {
        fb::Status status;
        const unsigned char* b = builder_->getBuffer(&status);
        status.verificar();
        return b;
    }

private:
    Firebird::IXpbBuilder* builder_ = nullptr;
};

}  // namespace

Servico::Servico(const QString& gerenciador, const QString& usuario, const QString& senha)
{
    Bloco spb(Firebird::IXpbBuilder::SPB_ATTACH);
    spb.texto(isc_spb_user_name, usuario).texto(isc_spb_password, senha).marca(isc_spb_utf8_filename);
    fb::Status status;
    Firebird::IProvider* provider = fb::master()->getDispatcher();
    Firebird::IService* servico =
        provider->attachServiceManager(&status, gerenciador.toUtf8().constData(), spb.tamanho(), spb.bytes());
    provider->release();
    status.verificar();
    servico_ = servico;
}

Servico::~Servico()
{
    if (!servico_)
        return;
    fb::Status status;
    servico_->detach(&status);
    if (status.temErro())
        servico_->release();
}

void Servico::copiarComNbackup(const QString& banco, const QString& arquivo)
{
    Bloco acao(Firebird::IXpbBuilder::SPB_START);
    acao.marca(isc_action_svc_nbak).texto(isc_spb_dbname, banco).texto(isc_spb_nbk_file, arquivo).inteiro(isc_spb_nbk_level, 0);
    executar(acao.builder());
}

void Servico::restaurarComNbackup(const QString& arquivo, const QString& banco)
{
    Bloco acao(Firebird::IXpbBuilder::SPB_START);
    acao.marca(isc_action_svc_nrest).texto(isc_spb_dbname, banco).texto(isc_spb_nbk_file, arquivo);
    executar(acao.builder());
}

void Servico::executar(Firebird::IXpbBuilder& acao)
{
    fb::Status status;
    const unsigned tamanho = acao.getBufferLength(&status);
    status.verificar();
    const unsigned char* bytes = acao.getBuffer(&status);
    status.verificar();
    servico_->start(&status, tamanho, bytes);
    status.verificar();
    // The server answers a line of the action's output at a time and an
    // empty one once the action is over; an action's error comes with it.
    const unsigned char pedido[] = {isc_info_svc_line};
    for (;;) {
        unsigned char resposta[1024] = {};
        servico_->query(&status, 0, nullptr, sizeof pedido, pedido, sizeof resposta, resposta);
        status.verificar();
        if (resposta[0] != isc_info_svc_line)
            break;
        const auto comprimento = static_cast<unsigned>(isc_portable_integer(resposta + 1, 2));
        if (comprimento == 0)
            break;
    }
}
