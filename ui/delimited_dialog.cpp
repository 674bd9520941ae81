/*
 * Lets the user settle how a delimited text file is read, with a live preview of the result.
 * askDelimitedFormat() samples the file, detects a layout and hands both to the desktop, whose
 * dialog starts from that guess. In the dialog the controls themselves hold the layout:
 * showFormat() writes it into them and format() reads it back. A change of a control leads to
 * refresh(), which parses the sample again into m_table through the model; a change of delimiter
 * goes through detection first.
 */
#include "ui/delimited_dialog.h"

#include "ui/desktop.h"
#include "ui/table_model.h"
#include "ui/window_look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kor {

namespace {

QComboBox* makeBox(QWidget* parent, const char* name, const QList<std::pair<QString, char16_t>>& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const auto& [text, c] : items) box->addItem(text, QVariant(int(c)));
    return box;
}

// Falls back to the first entry when the character is not offered: a guess of '|' shows as the
// semicolon, and format() then reports the semicolon.
void choose(QComboBox* box, char16_t c)
{
    const int i = box->findData(QVariant(int(c)));
    box->setCurrentIndex(i < 0 ? 0 : i);
}

// The character travels as an int in the entry's data, so the visible text can be translated
// without touching the value.
char16_t chosen(const QComboBox* box) { return char16_t(box->currentData().toInt()); }

}  // namespace

DelimitedImportDialog::DelimitedImportDialog(const QString& path, const DelimitedSample& sample,
                                             const DelimitedFormat& guess, QWidget* parent)
    : QDialog(parent), m_sample(sample)
{
    setObjectName(QStringLiteral("DelimitedImportDialog"));
    setWindowTitle(tr("Import text - %1").arg(QFileInfo(path).fileName()));
    setFont(windowFont());
    forceLightLook(this, palette().color(QPalette::Window));

    DelimiterBox = makeBox(this, "DelimiterBox",
                           {{tr("Semicolon ;"), u';'},
                            {tr("Comma ,"), u','},
                            {tr("Tab"), u'\t'},
                            {tr("Blanks"), u' '}});
    DecimalBox = makeBox(this, "DecimalBox", {{tr("Comma ,"), u','}, {tr("Point ."), u'.'}});
    HeaderBox = new QCheckBox(tr("The first row holds the column names"), this);
    HeaderBox->setObjectName(QStringLiteral("HeaderBox"));
    UnitsBox = new QCheckBox(tr("The second row holds units"), this);
    UnitsBox->setObjectName(QStringLiteral("UnitsBox"));
    SkipBox = new QSpinBox(this);
    SkipBox->setObjectName(QStringLiteral("SkipBox"));
    SkipBox->setRange(0, 100000);

    // The model works on the dialog's own m_table, so refresh() makes its changes inside
    // m_model->change().
    m_model = new DataTableModel(&m_table, this);
    Preview = new QTableView(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setModel(m_model);
    setUpGridView(Preview, 20, QAbstractItemView::NoSelection);
    Preview->setFocusPolicy(Qt::NoFocus);
    PreviewMessage = new QLabel(this);
    PreviewMessage->setObjectName(QStringLiteral("PreviewMessage"));
    PreviewMessage->setWordWrap(true);
    PreviewMessage->hide();

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    QPushButton* ok = Buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(tr("Delimiter:"), DelimiterBox);
    form->addRow(tr("Decimal mark:"), DecimalBox);
    form->addRow(tr("Lines passed over at the top:"), SkipBox);
    form->addRow(HeaderBox);
    form->addRow(UnitsBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("The table:"), this));
    layout->addWidget(Preview, 1);
    layout->addWidget(PreviewMessage);
    layout->addWidget(Buttons);
    resize(560, 420);

    // The guess is shown before the signals are connected, so the first preview comes from the one
    // refresh() inside showFormat().
    showFormat(guess);
    connect(DelimiterBox, &QComboBox::currentIndexChanged, this, &DelimitedImportDialog::delimiterChosen);
    connect(DecimalBox, &QComboBox::currentIndexChanged, this, &DelimitedImportDialog::refresh);
    connect(HeaderBox, &QCheckBox::toggled, this, [this](bool on) {
        // Units need a header row. The box is greyed but keeps its tick, so it counts again when
        // the header is switched back on.
        UnitsBox->setEnabled(on);
        refresh();
    });
    connect(UnitsBox, &QCheckBox::toggled, this, &DelimitedImportDialog::refresh);
    connect(SkipBox, &QSpinBox::valueChanged, this, &DelimitedImportDialog::refresh);
    lightenStyledParts(this);
    ok->setFocus();
}

DelimitedFormat DelimitedImportDialog::format() const
{
    DelimitedFormat f;
    f.delimiter = chosen(DelimiterBox);
    f.decimal = chosen(DecimalBox);
    f.header = HeaderBox->isChecked();
    // A tick left in the disabled UnitsBox does not count without a header.
    f.units = f.header && UnitsBox->isChecked();
    f.skip = SkipBox->value();
    return f;
}

void DelimitedImportDialog::showFormat(const DelimitedFormat& f)
{
    {
        // Without the blockers, setting DelimiterBox would run delimiterChosen(), which detects
        // again and comes back here, and the other boxes would parse the sample once per change.
        // They end with this scope, and a single refresh() follows.
        const QSignalBlocker b1(DelimiterBox), b2(DecimalBox), b3(HeaderBox), b4(UnitsBox), b5(SkipBox);
        choose(DelimiterBox, f.delimiter);
        choose(DecimalBox, f.decimal);
        HeaderBox->setChecked(f.header);
        UnitsBox->setChecked(f.header && f.units);
        // Done by hand because the blocked toggled signal of HeaderBox cannot do it here.
        UnitsBox->setEnabled(f.header);
        // The spin box limits the value to its range, so a skip above 100000 is shown, and later
        // returned, as 100000.
        SkipBox->setValue(f.skip);
    }
    refresh();
}

void DelimitedImportDialog::delimiterChosen()
{
    // The detected layout replaces what the user had set for decimal mark, header, units and
    // skipped lines, since those may not fit the new delimiter.
    showFormat(detectDelimited(m_sample.text, m_sample.cut, chosen(DelimiterBox)));
}

void DelimitedImportDialog::refresh()
{
    const DelimitedFormat f = format();
    // A layout that does not fit the sample may make the reader throw; the error becomes text in
    // the dialog, and the user can go on changing the controls.
    const QString failure = failureOf([&] {
        m_model->change([&] { readDelimitedText(m_table, m_sample.text, f, kPreviewRows, m_sample.cut); });
    });
    if (!failure.isEmpty()) {
        // Drops whatever the failed read left in the table, so the message never stands beside
        // rows of another layout.
        m_model->change([&] { m_table.reset(); });
        PreviewMessage->setText(failure);
    }
    // Set on both outcomes, so the message of an earlier failure goes away once a layout works.
    PreviewMessage->setVisible(!failure.isEmpty());
    // The names whole where they fit in a reasonable width.
    Preview->resizeColumnsToContents();
    // Keeps columns between 48 and 180 pixels: a fitted width of 30 becomes 48, one of 400 becomes
    // 180, and 100 stays.
    for (int c = 0; c < m_model->columnCount(); ++c)
        Preview->setColumnWidth(c, std::clamp(Preview->columnWidth(c), 48, 180));
}

// The guess is written to *format before the dialog is asked, so after a cancel *format holds the
// guess and only the return value tells the difference. If sampling or detection throws, *format
// is untouched.
bool askDelimitedFormat(QWidget* parent, const QString& path, DelimitedFormat* format)
{
    DelimitedRequest request;
    request.path = path;
    request.sample = sampleDelimited(path);
    request.guess = detectDelimited(request.sample.text, request.sample.cut);
    *format = request.guess;
    return desktop().chooseDelimited(parent, request, format);
}

}  // namespace kor
