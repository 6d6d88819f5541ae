#pragma once
// The settings of the server mode, in "DuzeveruzivaVidoza.ini" in the
// working directory as it is at the first use; a later change of directory
// does not move the file.

#include <QString>

class Opcoes {
public:
    explicit Opcoes(QString arquivo) : arquivo_(std::move(arquivo)) {}

    const QString& arquivo() const { return arquivo_; }
    // Section CONEXAO, key IP; "127.0.0.1" when the file or the key is missing.
    QString LerIP() const;
    // Writes section CONEXAO, key IP at once, creating the file if needed.
    void GravarIP(const QString& ip);

private:
    QString arquivo_;
};

Opcoes& ObterOpcoes();
