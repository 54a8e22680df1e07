// The wait notice shown while a request is saved or opened.
#pragma once

#include <QWidget>

class QLabel;

class TForm2 : public QWidget
{
    Q_OBJECT
  public:
    explicit TForm2(QWidget* parent = nullptr);

    // Shows the notice with `text`, painted at once, before the caller's long work starts.
    void showNotice(const QString& text);

  private:
    QLabel* Label1;
    QLabel* Image1;
};
