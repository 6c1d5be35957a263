#pragma once
// MIRAXPARAM.ini: the module's own parameters in the exercise's data folder, section "PCEPI".

#include "base/ini.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace mirax {

struct SagresHeader
{
    QString nome; // "NOME": the secretary's name
    QString cpf; // "CPF"
    QString tipo; // "TIPO": whole text of the act box, e.g. "2 - Decreto"
    QString caminho; // "CAMINHO": output folder
    QString unidade; // "UNIDADE": UG code
};

struct TransferParams
{
    QString enteTrans; // "ENTE_TRANS", untrimmed
    QString camRecExtra; // "CAM_REC_EXTRA", as stored (readers trim)
    QString camDepExtra; // "CAM_DEP_EXTRA", as stored (readers trim)
    QString licitacao; // "LICITACAO": "1" or "0"
};

class MiraxParam
{
public:
    // The file in the given data folder (which ends with a separator).
    explicit MiraxParam(const QString &dataFolder);
    // The file of the open exercise: CaminhoSistema("D") + "MIRAXPARAM.ini". Throws as
    // CaminhoSistema does.
    static MiraxParam ofInstallation();
    static QString fileName() { return QStringLiteral("MIRAXPARAM.ini"); }
    const IniFile &ini() const { return m_ini; }

    SagresHeader readHeader() const;
    // The writes below try every key; false when one of them failed, with *error (when
    // given) naming the file and the system's reason.
    bool writeHeader(const SagresHeader &header, QString *error = nullptr) const;
    TransferParams readTransfer() const;
    bool writeTransfer(const TransferParams &params, QString *error = nullptr) const;

    QString value(const QString &key) const;
    bool setValue(const QString &key, const QString &value, QString *error = nullptr) const;

private:
    bool writeAll(
        std::initializer_list<std::pair<const char *, QString>> values, QString *error) const;

    IniFile m_ini;
};

} // namespace mirax
