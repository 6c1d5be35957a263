/*
 * Reads and writes the module's parameters in MIRAXPARAM.ini, under section "PCEPI" of the data
 * folder given. Each reader fills a struct field by field through value(). Each writer passes
 * key/value pairs to writeAll, which calls setValue for every pair. Every call goes through the
 * one IniFile member, which is built from the folder and fileName().
 */
#include "base/settings.h"

#include "base/paths.h"

namespace mirax {

namespace {
// Every read and write of this class uses this one section.
const QString section = QStringLiteral("PCEPI");
}

MiraxParam::MiraxParam(const QString &dataFolder)
    : m_ini(dataFolder + fileName())
{
}

MiraxParam MiraxParam::ofInstallation()
{
    // CaminhoSistema rereads Orbe.ini and may throw when the data folder cannot be created, so
    // this call can throw as well.
    return MiraxParam(CaminhoSistema(QStringLiteral("D")));
}

QString MiraxParam::value(const QString &key) const
{
    return m_ini.readString(section, key);
}

bool MiraxParam::setValue(const QString &key, const QString &value, QString *error) const
{
    return m_ini.writeString(section, key, value, error);
}

// Each field is read on its own through value(), one key each.
SagresHeader MiraxParam::readHeader() const
{
    SagresHeader h;
    h.nome = value(QStringLiteral("NOME"));
    h.cpf = value(QStringLiteral("CPF"));
    h.tipo = value(QStringLiteral("TIPO"));
    h.caminho = value(QStringLiteral("CAMINHO"));
    h.unidade = value(QStringLiteral("UNIDADE"));
    return h;
}

bool MiraxParam::writeHeader(const SagresHeader &h, QString *error) const
{
    return writeAll({{"NOME", h.nome}, {"CPF", h.cpf}, {"TIPO", h.tipo}, {"CAMINHO", h.caminho},
                        {"UNIDADE", h.unidade}},
        error);
}

TransferParams MiraxParam::readTransfer() const
{
    TransferParams t;
    t.enteTrans = value(QStringLiteral("ENTE_TRANS"));
    t.camRecExtra = value(QStringLiteral("CAM_REC_EXTRA"));
    t.camDepExtra = value(QStringLiteral("CAM_DEP_EXTRA"));
    t.licitacao = value(QStringLiteral("LICITACAO"));
    return t;
}

bool MiraxParam::writeTransfer(const TransferParams &t, QString *error) const
{
    return writeAll({{"ENTE_TRANS", t.enteTrans}, {"CAM_REC_EXTRA", t.camRecExtra},
                        {"CAM_DEP_EXTRA", t.camDepExtra}, {"LICITACAO", t.licitacao}},
        error);
}

// Every pair is written even after a failure, so keys written before and after it stay written.
// Only the first failure reaches *error. If CPF and UNIDADE both fail, the CPF reason is told. The
// result is false if any key failed.
bool MiraxParam::writeAll(
    std::initializer_list<std::pair<const char *, QString>> values, QString *error) const
{
    // Every key is tried even when one fails, so a partial save keeps as much as it can; the
    // first failure is the one told.
    bool ok = true;
    for (const auto &[key, value] : values) {
        QString why;
        if (!setValue(QLatin1String(key), value, &why)) {
            // ok is still true only until the first failure, which keeps later reasons from
            // overwriting the first one.
            if (ok && error)
                *error = why;
            ok = false;
        }
    }
    return ok;
}

} // namespace mirax
