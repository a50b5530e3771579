// Every frame of every window is drawn the classic way: its caption on the
// top border line, its children inside the border, none of them crossing it.

#include "ui_fixture.h"

#include "ui/widgets/caption_frame.h"

#include <QImage>

using namespace zarn::ui;

namespace {

using Frames = zarn::testing::UiTest;

TEST_F(Frames, CaptionsStandOnTheBorderAndChildrenStayInside) {
    QStringList seen;
    for (int i = 0; i < kWindowCount; ++i) {
        ShellWindow* w = shell().get(static_cast<WindowId>(i)); // hidden where not open
        ASSERT_NE(w, nullptr);
        for (CaptionFrame* frame : w->findChildren<CaptionFrame*>()) {
            const std::string name = frame->objectName().toStdString();
            SCOPED_TRACE(name);
            seen << frame->objectName();
            const QRect caption = frame->captionRect();
            const QRect inside = frame->contentArea();
            const int border = frame->borderTop();
            ASSERT_FALSE(caption.isEmpty());
            EXPECT_LE(caption.top(), border);
            EXPECT_GE(caption.bottom(), border);
            EXPECT_GE(caption.width(), frame->fontMetrics().horizontalAdvance(frame->title()));
            EXPECT_TRUE(frame->rect().contains(caption));
            EXPECT_GT(inside.top(), border);

            int children = 0;
            for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                SCOPED_TRACE(child->objectName().toStdString());
                ++children;
                EXPECT_TRUE(inside.contains(child->geometry()))
                    << "inside " << inside.x() << "," << inside.y() << " " << inside.width() << "x"
                    << inside.height() << ", child at " << child->x() << "," << child->y() << " "
                    << child->width() << "x" << child->height();
                EXPECT_FALSE(caption.intersects(child->geometry()));
            }
            EXPECT_GT(children, 0);

            // As drawn: the border line runs at its row right of the caption
            // and is broken where the caption stands.
            const QImage image = frame->grab().toImage();
            const QColor line = frame->palette().color(QPalette::Dark);
            const QColor background = frame->palette().color(frame->backgroundRole());
            EXPECT_EQ(image.pixelColor(frame->width() - 6, border).rgb(), line.rgb());
            EXPECT_EQ(image.pixelColor(caption.left() + 1, border).rgb(), background.rgb());
            EXPECT_EQ(image.pixelColor(frame->width() / 2, frame->height() - 2).rgb(), line.rgb());
            EXPECT_EQ(image.pixelColor(frame->width() - 6, border - 2).rgb(), background.rgb());
        }
    }
    seen.sort();
    EXPECT_EQ(seen,
              QStringList({"Frame1", "Frame2(0)", "Frame2(1)", "Frame2(2)", "Frame3", "frmMana"}));
}

} // namespace
