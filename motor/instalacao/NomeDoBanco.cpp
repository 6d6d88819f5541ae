/*
 * Splits a database name into the server part, kept exactly as written with its protocol and port,
 * and the path or alias behind it. The other methods put a new name together on the same server,
 * choosing the separator by whether the server part holds "://".
 */
#include "motor/instalacao/NomeDoBanco.h"

#include <QStringList>

NomeDoBanco NomeDoBanco::ler(const QString& nome)
{
    for (const QString& protocolo : {QStringLiteral("inet://"), QStringLiteral("inet4://"), QStringLiteral("inet6://")}) {
        if (!nome.startsWith(protocolo, Qt::CaseInsensitive))
            continue;
        const qsizetype barra = nome.indexOf(u'/', protocolo.size());
        if (barra < 0)
            return {nome, QString()};
        return {nome.left(barra), nome.mid(barra + 1)};
    }
    // "host:path" and "host/port:path"; a path of this machine holds no
    // colon before its first separator ("/tmp/a:b.fdb" is a file).
    const qsizetype doisPontos = nome.indexOf(u':');
    if (doisPontos <= 0 || nome.startsWith(u'/') || nome.startsWith(u'.'))
        return {QString(), nome};
    return {nome.left(doisPontos), nome.mid(doisPontos + 1)};
}

QString NomeDoBanco::gerenciadorDeServicos() const
{
    if (servidor.isEmpty())
        return QStringLiteral("service_mgr");
    if (servidor.contains(QStringLiteral("://")))
        return servidor + QStringLiteral("/service_mgr");
    return servidor + QStringLiteral(":service_mgr");
}

QString NomeDoBanco::outroBanco(const QString& caminho) const
{
    if (servidor.isEmpty())
        return caminho;
    return servidor + (servidor.contains(QStringLiteral("://")) ? u'/' : u':') + caminho;
}
