import QtQuick
import QtQuick.Window
import Pellumo

// The application window. Its content is the introduction until the user has finished it, then
// the contact list for good.
Window {
    id: window

    // Portrait, like a phone (a taller tablet-sized portrait window on tablets).
    width: PellumoApp.idiom === 1 ? 820 : 390
    height: PellumoApp.idiom === 1 ? 1180 : 844
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: "Pellumo"
    color: "white"
    contentOrientation: PellumoApp.contentOrientation

    Loader {
        id: rootContent
        objectName: "rootContent"
        anchors.fill: parent
        sourceComponent: PellumoApp.didShowIntro ? contactListBranch : introBranch
    }

    Component {
        id: introBranch

        IntroView {
            objectName: "introView"
            didShowIntro: PellumoApp.didShowIntro
            currentPage: 0
            popupCoordinator: PellumoApp.popupCoordinator
            feedbackGenerator: PellumoApp.makeImpactFeedbackGenerator(ImpactFeedbackGenerator.Heavy, this)
            // The other half of the two-way binding: the introduction ends the introduction.
            onDidShowIntroChanged: PellumoApp.didShowIntro = didShowIntro
        }
    }

    Component {
        id: contactListBranch

        NavigationStack {
            objectName: "contactListBranch"
            popupCoordinator: PellumoApp.popupCoordinator
            initialItem: MenuView {
                viewModel: MenuViewModel {}
            }

            // URLs opened into Pellumo are only noted, and only while the contact list is shown.
            Connections {
                target: PellumoApp
                function onUrlOpened(url) { PellumoApp.logOpenedUrl(url) }
            }
        }
    }
}
