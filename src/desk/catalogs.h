// The reference lists the request is typed against, read at start: the identifier types, the
// document types of both categories and the organisations.
#pragma once

#include "request/entryvalidation.h"

#include <QString>
#include <QStringList>

namespace desk
{

class Questions;

struct Catalogs {
    QStringList identifierTypes; // the types of identifier, as the program knows them
    QStringList documents;       // "TiposDocs.txt", every line of both categories
    QStringList organisations;   // "TiposOrgs.txt"

    // What a person of a request of the category `studyDocuments` is judged against.
    request::RecordRules rules(bool studyDocuments) const
    {
        return {identifierTypes, documents, studyDocuments};
    }

    // Reads the catalog files in `folder` (empty: the current directory, where the program's
    // catalogs are found). A file that cannot be read leaves its list empty and a code on several
    // lines of the document catalog is named: each shown by `questions` as an error, and the start
    // goes on, so that the window stays usable.
    static Catalogs load(Questions& questions, const QString& folder = QString());
};

} // namespace desk
