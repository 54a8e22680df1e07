#include "desk/catalogs.h"

#include "desk/questions.h"
#include "reference/catalog.h"
#include "reference/identifiertypes.h"

namespace desk
{

namespace
{

// The lines of the catalog file `name`; nothing (the clerk told why) when it cannot be read.
QStringList readCatalog(Questions& questions, const QString& folder, const QString& name)
{
    QString error;
    if (auto lines = reference::readCatalogFile(folder + name, &error))
        return *lines;
    questions.showError(error);
    return {};
}

} // namespace

Catalogs Catalogs::load(Questions& questions, const QString& folder)
{
    Catalogs catalogs;
    catalogs.identifierTypes = reference::identifierTypes();
    const QString documents = QStringLiteral("TiposDocs.txt");
    catalogs.documents = readCatalog(questions, folder, documents);
    // A code on several lines: the first line of each category stands for it.
    if (const QString repeated = reference::repeatedCodesMessage(catalogs.documents, documents);
        !repeated.isEmpty())
        questions.showError(repeated);
    catalogs.organisations = readCatalog(questions, folder, QStringLiteral("TiposOrgs.txt"));
    return catalogs;
}

} // namespace desk
