/*
 * Checks the clickable label and its picture variant side by side, through the mouse and through
 * the accessible press action. Both tests run once per variant and count clicked signals with a
 * spy, so a missing click and an extra one fail alike. The mouse part follows one running count,
 * so its steps depend on their order.
 */
#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "clickable_label.h"
#include "clickable_picture.h"
#include "ui_tests.h"

namespace wb::test {

class ClickableTest : public QObject {
    Q_OBJECT

private slots:
    void clicks_data() {
        QTest::addColumn<bool>("picture");
        QTest::newRow("label") << false;
        QTest::newRow("picture") << true;
    }

    void clicks() {
        QFETCH(bool, picture);
        QWidget window;
        window.resize(200, 100);
        // The window is the parent and deletes the target at the end of the test. The base pointer
        // is enough for both variants, as the signal belongs to ClickableLabel.
        ClickableLabel* target =
            picture ? new ClickablePicture(&window) : new ClickableLabel(&window);
        target->setGeometry(10, 10, 50, 20);
        target->setText(QStringLiteral("x"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(target, &ClickableLabel::clicked);
        // This point is relative to the target, which is 50 by 20, while the next one is relative
        // to the window.
        const QPoint inside(25, 10);
        const QPoint outside(120, 60);  // on the window, off the target

        QTest::mouseClick(target, Qt::LeftButton, {}, inside);
        QCOMPARE(clicked.count(), 1);

        QTest::mousePress(target, Qt::LeftButton, {}, inside);
        // The event goes to the target in its own coordinates: (120, 60) on the window becomes
        // (110, 50), well outside its 50 by 20 area.
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&window, outside));
        QCOMPARE(clicked.count(), 1);  // released elsewhere: taken back

        QTest::mouseClick(target, Qt::RightButton, {}, inside);
        QCOMPARE(clicked.count(), 1);

        // A double click reaches a widget as press, release, double click, release; the second
        // press is no click of its own.
        QTest::mousePress(target, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(target, Qt::LeftButton, {}, inside);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(inside),
                                target->mapToGlobal(QPointF(inside)), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &doubleClick);
        QTest::mouseRelease(target, Qt::LeftButton, {}, inside);
        // The first press and release raise the count from 1 to 2; the release after the double
        // click must add nothing.
        QCOMPARE(clicked.count(), 2);

        QCOMPARE(target->focusPolicy(), Qt::NoFocus);
        QCOMPARE(target->hasScaledContents(), picture);
    }

    // Both tests use the same two rows, so a variant added to one is covered by the other.
    void accessibleRoleAndPressAction_data() { clicks_data(); }
    void accessibleRoleAndPressAction() {
        QFETCH(bool, picture);
        QWidget window;
        ClickableLabel* target =
            picture ? new ClickablePicture(&window) : new ClickableLabel(&window);
        target->setText(QStringLiteral("Text"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(target);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), picture ? QAccessible::Graphic : QAccessible::StaticText);
        // Without an accessible name the label's text serves as its name; once one is set, it
        // takes precedence.
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Text"));
        target->setAccessibleName(QStringLiteral("Name"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Name"));

        // The interface already exists; it still reports the role set now.
        target->setAccessibleRole(QAccessible::Link);
        // The same object is returned as before, so the role cannot be a copy made when the
        // interface was created.
        QCOMPARE(QAccessible::queryAccessibleInterface(target), accessible);
        QCOMPARE(accessible->role(), QAccessible::Link);

        QSignalSpy clicked(target, &ClickableLabel::clicked);
        QAccessibleActionInterface* actions = accessible->actionInterface();
        QVERIFY(actions != nullptr);
        // value(0) gives an empty string for an empty list, so a missing action fails the
        // comparison instead of reading out of range.
        QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
        // Not focusable, so no focus action either.
        QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
        // An action the label does not offer must be ignored and not taken for a press.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(clicked.count(), 1);
    }
};

int RunClickableTests(int argc, char** argv) {
    ClickableTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace wb::test

#include "clickable_test.moc"
