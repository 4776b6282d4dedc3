#pragma once

#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>

class CSkemtorView;

// The diagram inside the laid-out lab report: an object of the text document drawn by
// the view's own drawing procedure, so that the PDF and the printer get lines and texts,
// not a picture of them. Its size is set by whoever lays the report out; the diagram is
// scaled to fill its width (the size is chosen with the diagram's proportions).
class CLabReportDiagramObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // The text document's object type of the diagram.
    static constexpr int kObjectType = QTextFormat::UserObject + 1;

    explicit CLabReportDiagramObject(CSkemtorView& view) : m_view(view) {}

    void SetSize(QSizeF size) { m_size = size; }

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    CSkemtorView& m_view;
    QSizeF m_size;
};
