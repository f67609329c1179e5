// Checksum: keeps a check value beside the score, so that a score changed
// from outside no longer matches it and is refused.
var score = 0
var check = 17

// Entry function
function _initial()
    sendtextmsg("Press the main button to score")
end

// Runs when the main button is pressed
function _mainbutton()
    if (check != checksum(score))
        sendtextmsg("The score was changed from outside")
        return false
    end
    score = score + 10
    check = checksum(score)
    sendtextmsg("Score: " & score)
    return true
end

function checksum(value)
    return (value * 31 + 17) % 1000
end
