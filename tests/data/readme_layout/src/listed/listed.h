// a listed folder
