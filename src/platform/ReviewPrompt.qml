import QtQuick
import QtQuick.Controls

// The platform's rating sheet: five stars and "Not now" over a dimmed screen. Picking a rating opens
// the application's page in the software centre; either answer closes the sheet.
Item {
    id: prompt

    // The StoreReview that presented this sheet; receives the answer.
    required property QtObject review
    required property string appName
    property int rating: 0

    Rectangle {
        anchors.fill: parent
        color: "#66000000"
        // Swallows taps so nothing beneath reacts while the sheet is up.
        MouseArea {
            anchors.fill: parent
        }
    }

    Rectangle {
        id: card
        objectName: "reviewCard"
        width: Math.min(270, prompt.width - 40)
        height: content.implicitHeight
        anchors.centerIn: parent
        radius: 14
        color: "#f2f2f2"
        clip: true

        Column {
            id: content
            width: parent.width

            Item {
                width: 1
                height: 20
            }
            Text {
                width: parent.width - 32
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "#000000"
                text: qsTr("Rate %1").arg(prompt.appName)
            }
            Item {
                width: 1
                height: 4
            }
            Text {
                width: parent.width - 32
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: "#000000"
                text: qsTr("Tap a star to rate it in the software centre.")
            }
            Item {
                width: 1
                height: 12
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Repeater {
                    model: 5
                    delegate: AbstractButton {
                        id: star
                        required property int index
                        objectName: "reviewStar" + (index + 1)
                        width: 36
                        height: 36
                        Accessible.name: qsTr("%n star(s)", "", index + 1)
                        contentItem: Image {
                            source: star.index < prompt.rating ? "ReviewStarFilled.svg" : "ReviewStar.svg"
                            sourceSize: Qt.size(30, 30)
                            fillMode: Image.PreserveAspectFit
                        }
                        onClicked: {
                            prompt.rating = index + 1
                            prompt.review.rate(prompt.rating)
                        }
                    }
                }
            }
            Item {
                width: 1
                height: 16
            }
            Rectangle {
                width: parent.width
                height: 1
                color: "#3c3c4349"
            }
            AbstractButton {
                id: notNowButton
                objectName: "reviewNotNow"
                width: parent.width
                height: 44
                Accessible.role: Accessible.Button
                Accessible.name: notNowText.text
                background: Rectangle {
                    color: notNowButton.pressed ? "#e0e0e0" : "transparent"
                }
                contentItem: Text {
                    id: notNowText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 17
                    color: "#007aff"
                    text: qsTr("Not now")
                }
                onClicked: prompt.review.notNow()
            }
        }
    }
}
