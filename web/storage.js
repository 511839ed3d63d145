// Runs inside the program's script before it starts: the game's own files live in /save, kept in the
// browser's IndexedDB. They are read back before the program starts, and written whole whenever the program
// says one of them changed (after every save of the game, the hints or a setting).
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
    ENV.XDG_DATA_HOME = '/save';
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('critterbet-storage');
    FS.syncfs(true, function (error) {
        if (error) {
            console.warn('critterbet: the saved game could not be read from the browser storage', error);
            Module.cbStorageError = String(error);
        }
        removeRunDependency('critterbet-storage');
    });
});

(function () {
    var writing = false;
    var again = false;
    // Writes the folder to IndexedDB; a request while a write is under way makes one more write after it.
    Module.cbPersist = function () {
        if (writing) {
            again = true;
            return;
        }
        writing = true;
        FS.syncfs(false, function (error) {
            writing = false;
            Module.cbPersisted = (Module.cbPersisted || 0) + 1;
            if (error) {
                console.warn('critterbet: the saved game could not be written to the browser storage', error);
                Module.cbStorageError = String(error);
            }
            if (again) {
                again = false;
                Module.cbPersist();
            }
        });
    };
    Module.cbPersistPending = function () {
        return writing || again;
    };
})();
