#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

namespace velmora {

class FolderFormsModel;

/// The folder view's order and filter over a FolderFormsModel: Chinese
/// texts in pinyin order (surnames by their reading as surnames), 序号 and 年龄 by number, 修改时间 by time;
/// the filter keeps the rows any of whose texts contain what was typed.
class FolderSortModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit FolderSortModel(FolderFormsModel* forms, QObject* parent = nullptr);

    /// True when the rows stand in the folder's agenda order (sorted by 序号
    /// upwards, or not sorted), the one order in which rows can be dragged.
    bool showsAgendaOrder() const;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    FolderFormsModel* forms_;
    QCollator collator_;
};

} // namespace velmora
