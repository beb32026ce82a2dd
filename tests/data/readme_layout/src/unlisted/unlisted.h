// a folder without a row
