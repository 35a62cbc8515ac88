/*
 * Sorts and filters the rows of a FolderFormsModel for display, leaving the model's own order as
 * it is. Number, age, time and name are compared from the records themselves, other columns by
 * their displayed text. Apart from the time column, equal values fall back on the source row,
 * which is the agenda order.
 */
#include "app/folder/folder_sort_model.h"

#include "app/folder/folder_forms_model.h"
#include "batch/surname_readings.h"

namespace velmora {

FolderSortModel::FolderSortModel(FolderFormsModel* forms, QObject* parent)
    : QSortFilterProxyModel(parent), forms_(forms), collator_(QLocale(QLocale::Chinese, QLocale::China))
{
    // Digits within texts compare by value, so 2 comes before 10.
    collator_.setNumericMode(true);
    setSourceModel(forms);
    setFilterKeyColumn(-1); // every column
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

bool FolderSortModel::showsAgendaOrder() const
{
    return sortColumn() < 0 ||
           (sortColumn() == int(SummaryColumn::Number) && sortOrder() == Qt::AscendingOrder);
}

bool FolderSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const FormRecord& a = forms_->record(left.row());
    const FormRecord& b = forms_->record(right.row());
    switch (SummaryColumn(left.column())) {
    case SummaryColumn::Number:
        return left.row() < right.row();
    case SummaryColumn::Age: {
        // Rows without an age come after every age, upwards.
        bool haveA = false;
        bool haveB = false;
        const int ageA = a.age.toInt(&haveA);
        const int ageB = b.age.toInt(&haveB);
        // With "45" against an empty age, the "45" is the lesser and comes first; sorted
        // downwards, the rows without an age lead instead.
        if (haveA != haveB)
            return haveA;
        return haveA ? ageA < ageB : left.row() < right.row();
    }
    case SummaryColumn::Modified:
        return a.modified < b.modified;
    case SummaryColumn::Name: {
        // A surname by its reading as a surname: 曾 as zēng.
        const int order = collator_.compare(nameSortKey(a.name), nameSortKey(b.name));
        return order != 0 ? order < 0 : left.row() < right.row();
    }
    default:
        break;
    }
    const int order = collator_.compare(left.data().toString(), right.data().toString());
    return order != 0 ? order < 0 : left.row() < right.row();
}

} // namespace velmora
