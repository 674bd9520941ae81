#pragma once
// The converter's grid as a table model: it reads the data table cell by cell
// when the view asks, so a long or wide table costs no item per cell.
#include "datatable.h"

#include <QAbstractTableModel>

namespace cv {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(kor::DataTable* table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Runs f, which changes the table, and tells the view afterwards (also
    // when f throws, so the grid shows what was loaded up to an error).
    template <typename F>
    void change(F&& f)
    {
        beginResetModel();
        struct End {
            GridModel* m;
            ~End() { m->endResetModel(); }
        } end{this};
        f();
    }

private:
    kor::DataTable* m_table;
};

}  // namespace cv
