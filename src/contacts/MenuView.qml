import QtQuick
import Pellumo

// The contact list screen.
NavigationPage {
    id: menu
    objectName: "menuView"
    title: "Pellumo"
}
