<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>AboutApp</name>
    <message>
        <source>Tallyvox</source>
        <translation>Tallyvox</translation>
    </message>
    <message>
        <source>Copyright © Norvane. All rights reserved.</source>
        <translation>Copyright © Norvane. Todos os direitos reservados.</translation>
    </message>
    <message>
        <source>%1 for %2
Version %3, Build %4</source>
        <translation>%1 para %2
Versão %3, compilação %4</translation>
    </message>
    <message>
        <source>&lt;a href=&apos;%1&apos;&gt;%2&lt;/a&gt;</source>
        <translation>&lt;a href=&apos;%1&apos;&gt;%2&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Simulated base station: no USB base is used.</source>
        <translation>Estação base simulada: nenhuma base USB é usada.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>No web browser could be opened for %1.
Please open this address in a browser yourself.</source>
        <translation type="vanished">Nenhum navegador da web pôde ser aberto para %1.
Abra este endereço em um navegador.</translation>
    </message>
    <message>
        <source>No web browser could be opened for this address:
%1
Please open it in a browser yourself.</source>
        <translation>Nenhum navegador da web pôde ser aberto para este endereço:
%1
Abra-o você mesmo em um navegador.</translation>
    </message>
</context>
<context>
    <name>ActionList</name>
    <message>
        <source>About %1</source>
        <translation>Sobre o %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Procurar atualização</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Atualizar firmware</translation>
    </message>
    <message>
        <source>&amp;Start/Stop Polling</source>
        <translation>&amp;Iniciar/parar votação</translation>
    </message>
    <message>
        <source>Start/Stop polling</source>
        <translation>Iniciar/parar votação</translation>
    </message>
    <message>
        <source>Show/Hide &amp;Chart</source>
        <translation>Mostrar/ocultar &amp;gráfico</translation>
    </message>
    <message>
        <source>Show/Hide results</source>
        <translation>Mostrar/ocultar resultados</translation>
    </message>
    <message>
        <source>&amp;Loan Clicker</source>
        <translation>&amp;Emprestar controle</translation>
    </message>
    <message>
        <source>&amp;Anonymous Polling</source>
        <translation>Votação &amp;anônima</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Direita</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Esquerda</translation>
    </message>
    <message>
        <source>Increase timer</source>
        <translation>Aumentar cronômetro</translation>
    </message>
    <message>
        <source>Decrease timer</source>
        <translation>Diminuir cronômetro</translation>
    </message>
    <message>
        <source>&amp;Horizontal bars</source>
        <translation>Barras &amp;horizontais</translation>
    </message>
    <message>
        <source>Select next &amp;answer</source>
        <translation>Selecionar próxima &amp;resposta</translation>
    </message>
    <message>
        <source>&amp;Course Settings</source>
        <translation>&amp;Configurações do curso</translation>
    </message>
    <message>
        <source>Change selected course settings.</source>
        <translation>Alterar as configurações do curso selecionado.</translation>
    </message>
    <message>
        <source>&amp;Minimize Toolbar</source>
        <translation>&amp;Minimizar barra de ferramentas</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Sair</translation>
    </message>
    <message>
        <source>Scan selected frequency</source>
        <translation>Procurar a frequência selecionada</translation>
    </message>
    <message>
        <source>M&amp;aximize Toolbar</source>
        <translation>M&amp;aximizar barra de ferramentas</translation>
    </message>
    <message>
        <source>M&amp;inimize Toolbar</source>
        <translation>M&amp;inimizar barra de ferramentas</translation>
    </message>
    <message>
        <source>Stop&amp;watch mode</source>
        <translation>Modo &amp;cronômetro</translation>
    </message>
    <message>
        <source>&amp;Close Toolbar</source>
        <translation>&amp;Fechar barra de ferramentas</translation>
    </message>
    <message>
        <source>Add a new course...</source>
        <translation>Adicionar um novo curso...</translation>
    </message>
    <message>
        <source>Roll Call Registration</source>
        <translation>Cadastro por chamada</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Separador</translation>
    </message>
    <message>
        <source>Active Session Statistics</source>
        <translation>Estatísticas da sessão ativa</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>Sync web registrations.</source>
        <translation>Sincronizar os cadastros da web.</translation>
    </message>
    <message>
        <source>Sync Roster</source>
        <translation>Sincronizar lista de alunos</translation>
    </message>
    <message>
        <source>Sync roster.</source>
        <translation>Sincronizar a lista de alunos.</translation>
    </message>
    <message>
        <source>Roster</source>
        <translation>Lista de alunos</translation>
    </message>
    <message>
        <source>Import roster file.</source>
        <translation>Importar arquivo de lista de alunos.</translation>
    </message>
    <message>
        <source>Sync Scores</source>
        <translation>Sincronizar notas</translation>
    </message>
    <message>
        <source>Sync scores.</source>
        <translation>Sincronizar as notas.</translation>
    </message>
    <message>
        <source>Upload Scores</source>
        <translation>Enviar notas</translation>
    </message>
    <message>
        <source>Upload Scores.</source>
        <translation>Enviar as notas.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Relatórios</translation>
    </message>
    <message>
        <source>Generate spreadsheet reports, choosing from a list of available summaries.</source>
        <translation>Gerar relatórios em planilha, escolhendo em uma lista de resumos disponíveis.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Export session data to a CSV file.</source>
        <translation>Exportar os dados da sessão para um arquivo CSV.</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Resumo</translation>
    </message>
    <message>
        <source>Session Summary.</source>
        <translation>Resumo da sessão.</translation>
    </message>
    <message>
        <source>Scoring</source>
        <translation>Pontuação</translation>
    </message>
    <message>
        <source>Session Scoring.</source>
        <translation>Pontuação da sessão.</translation>
    </message>
</context>
<context>
    <name>ActiveSessionStatistics</name>
    <message>
        <source>Active Session Statistics</source>
        <translation>Estatísticas da sessão ativa</translation>
    </message>
    <message>
        <source>Session Name</source>
        <translation>Nome da sessão</translation>
    </message>
    <message>
        <source>Total Losses of Votes</source>
        <translation>Total de votos perdidos</translation>
    </message>
    <message>
        <source>Vote Lost Between Sequence Numbers</source>
        <translation>Votos perdidos entre números de sequência</translation>
    </message>
    <message>
        <source>Total Counted Votes</source>
        <translation>Total de votos contados</translation>
    </message>
    <message>
        <source>Total Received Votes after Polling Stopped</source>
        <translation>Total de votos recebidos após o fim da votação</translation>
    </message>
    <message>
        <source>Total Received Votes</source>
        <translation>Total de votos recebidos</translation>
    </message>
    <message>
        <source>Session Received Vote History File</source>
        <translation>Arquivo de histórico de votos recebidos na sessão</translation>
    </message>
</context>
<context>
    <name>AddClickerID</name>
    <message>
        <source>Add Clicker ID</source>
        <translation>Adicionar ID de controle</translation>
    </message>
    <message>
        <source>Add new Remote or Mobivox ID:</source>
        <translation>Adicionar novo ID de controle ou Mobivox:</translation>
    </message>
    <message>
        <source>Invalid Entry</source>
        <translation>Entrada inválida</translation>
    </message>
    <message>
        <source>The Tallyvox remote ID or Mobivox ID entered is invalid. Please check your entry and try again.</source>
        <translation>O ID do controle Tallyvox ou o ID Mobivox informado é inválido. Verifique o que foi digitado e tente novamente.</translation>
    </message>
    <message>
        <source>Duplicate Mobivox Entry</source>
        <translation>Entrada Mobivox duplicada</translation>
    </message>
    <message>
        <source>The Mobivox ID entered is registered to another user. Please check your Mobivox ID and try again.</source>
        <translation>O ID Mobivox informado está cadastrado para outro usuário. Verifique o seu ID Mobivox e tente novamente.</translation>
    </message>
    <message>
        <source>Duplicate Tallyvox Remote Entry</source>
        <translation>Entrada de controle Tallyvox duplicada</translation>
    </message>
    <message>
        <source>The Tallyvox remote ID entered is registered to another user. Please check your Tallyvox remote ID and try again.</source>
        <translation>O ID do controle Tallyvox informado está cadastrado para outro usuário. Verifique o ID do seu controle Tallyvox e tente novamente.</translation>
    </message>
</context>
<context>
    <name>AllCoursesMobivoxSettings</name>
    <message>
        <source>Manage Tallyvox Courses</source>
        <translation>Gerenciar cursos Tallyvox</translation>
    </message>
    <message>
        <source>You can disable your other Mobivox courses from this list. Other changes, including enabling Mobivox, must be done from the Course Settings window for that course.</source>
        <translation>Você pode desativar os seus outros cursos Mobivox nesta lista. Outras alterações, inclusive ativar o Mobivox, devem ser feitas na janela Configurações do curso desse curso.</translation>
    </message>
    <message>
        <source>Other Mobivox courses</source>
        <translation>Outros cursos Mobivox</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Disable Course(s)</source>
        <translation>Desativar curso(s)</translation>
    </message>
</context>
<context>
    <name>BaseDisplayPage</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Multiple choice display</source>
        <translation>Exibição de múltipla escolha</translation>
    </message>
    <message>
        <source>Show the percentage of votes for each answer choice</source>
        <translation>Mostrar a porcentagem de votos de cada opção de resposta</translation>
    </message>
    <message>
        <source>Show the number of votes for each answer choice</source>
        <translation>Mostrar o número de votos de cada opção de resposta</translation>
    </message>
    <message>
        <source>Show the percentage and number of votes for each answer choice (alternating)</source>
        <translation>Mostrar a porcentagem e o número de votos de cada opção de resposta (alternando)</translation>
    </message>
    <message>
        <source>Alternate the display every</source>
        <translation>Alternar a exibição a cada</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>segundos</translation>
    </message>
    <message>
        <source>Numeric response display</source>
        <translation>Exibição de resposta numérica</translation>
    </message>
    <message>
        <source>Show the top</source>
        <translation>Mostrar as</translation>
    </message>
    <message>
        <source>responses and update the display every</source>
        <translation>respostas mais votadas e atualizar a exibição a cada</translation>
    </message>
    <message>
        <source>Show the percentage of votes for each response</source>
        <translation>Mostrar a porcentagem de votos de cada resposta</translation>
    </message>
    <message>
        <source>Show the number of votes for each response</source>
        <translation>Mostrar o número de votos de cada resposta</translation>
    </message>
    <message>
        <source>Short answer display</source>
        <translation>Exibição de resposta curta</translation>
    </message>
</context>
<context>
    <name>ChartContainer</name>
    <message>
        <source>Results Chart</source>
        <translation>Gráfico de resultados</translation>
    </message>
    <message>
        <source>Votes: 0</source>
        <translation>Votos: 0</translation>
    </message>
    <message>
        <source>Question %1</source>
        <translation>Pergunta %1</translation>
    </message>
    <message numerus="yes">
        <source>Votes: %n</source>
        <translation>
            <numerusform>Voto: %n</numerusform>
            <numerusform>Votos: %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ChartPage</name>
    <message>
        <source>Answer</source>
        <translation>Resposta</translation>
    </message>
    <message>
        <source>[None]</source>
        <translation>[Nenhuma]</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Comparar</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>Caracteres</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Number of bins</source>
        <translation>Número de intervalos</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>Histograma</translation>
    </message>
    <message>
        <source>Bar Chart - Vertical</source>
        <translation>Gráfico de barras - vertical</translation>
    </message>
    <message>
        <source>Bar Chart - Horizontal</source>
        <translation>Gráfico de barras - horizontal</translation>
    </message>
    <message>
        <source>Mean = %1</source>
        <translation>Média = %1</translation>
    </message>
    <message>
        <source>Std dev = %1</source>
        <translation>Desvio padrão = %1</translation>
    </message>
</context>
<context>
    <name>ChartWebKit</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
</context>
<context>
    <name>ClsRegistrationDownload</name>
    <message>
        <source>not a remote or Mobivox ID</source>
        <translation>não é um ID de controle nem um ID Mobivox</translation>
    </message>
    <message>
        <source>the web voting service gave no registration</source>
        <translation>o serviço de votação pela web não retornou nenhum cadastro</translation>
    </message>
    <message>
        <source>the lookup page sent an unusable address</source>
        <translation>a página de consulta enviou um endereço inutilizável</translation>
    </message>
    <message>
        <source>the lookup page sent it from a secure to an insecure address</source>
        <translation>a página de consulta redirecionou de um endereço seguro para um endereço não seguro</translation>
    </message>
    <message>
        <source>the reply was too large</source>
        <translation>a resposta era grande demais</translation>
    </message>
    <message>
        <source>too many redirects</source>
        <translation>redirecionamentos demais</translation>
    </message>
    <message>
        <source>too many forwarding pages</source>
        <translation>páginas de encaminhamento demais</translation>
    </message>
    <message>
        <source>the lookup page did not send its reply in time</source>
        <translation>a página de consulta não enviou a resposta a tempo</translation>
    </message>
    <message>
        <source>the reply could not be decompressed</source>
        <translation>não foi possível descompactar a resposta</translation>
    </message>
</context>
<context>
    <name>CorrectAnswersDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Select all the student responses that are correct.</source>
        <translation>Selecione todas as respostas dos alunos que estão corretas.</translation>
    </message>
    <message>
        <source>Correct Answer</source>
        <translation>Resposta correta</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Outra</translation>
    </message>
    <message>
        <source>[ Other Response ]</source>
        <translation>[ Outra resposta ]</translation>
    </message>
</context>
<context>
    <name>CourseModel</name>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>Unable to create course sub-folders.</source>
        <translation>Não foi possível criar as subpastas do curso.</translation>
    </message>
</context>
<context>
    <name>CreateCourseDialog</name>
    <message>
        <source>Course Name:</source>
        <translation>Nome do curso:</translation>
    </message>
    <message>
        <source>This name does not need to match the official course name in your LMS.
You can always change your Course Name later in Course Settings.</source>
        <translation>Este nome não precisa ser igual ao nome oficial do curso no seu LMS.
Você pode mudar o nome do curso depois nas Configurações do curso.</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Criar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Create a New Course</source>
        <translation>Criar um novo curso</translation>
    </message>
    <message>
        <source>Course name cannot be blank.</source>
        <translation>O nome do curso não pode ficar em branco.</translation>
    </message>
    <message numerus="yes">
        <source>Course name is too long (max %n characters).</source>
        <translation>
            <numerusform>O nome do curso é longo demais (máx. %n caractere).</numerusform>
            <numerusform>O nome do curso é longo demais (máx. %n caracteres).</numerusform>
        </translation>
    </message>
    <message>
        <source>Course already exists.</source>
        <translation>O curso já existe.</translation>
    </message>
    <message>
        <source>Course name must be a plain folder name.</source>
        <translation>O nome do curso deve ser um nome de pasta simples.</translation>
    </message>
    <message>
        <source>The course could not be created.</source>
        <translation>Não foi possível criar o curso.</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>Unable to create course folder.</source>
        <translation>Não foi possível criar a pasta do curso.</translation>
    </message>
    <message>
        <source>Unable to save roster file.</source>
        <translation>Não foi possível salvar o arquivo de alunos.</translation>
    </message>
    <message>
        <source>Unable to create course sub-folders.</source>
        <translation>Não foi possível criar as subpastas do curso.</translation>
    </message>
</context>
<context>
    <name>DLExportData</name>
    <message>
        <source>Unreadable record</source>
        <translation>Registro ilegível</translation>
    </message>
</context>
<context>
    <name>DLSessionSummary</name>
    <message>
        <source>Session %1: no such session</source>
        <translation>Sessão %1: essa sessão não existe</translation>
    </message>
    <message>
        <source>%1, question %2: the record gives the question no number; its picture is left out</source>
        <translation>%1, pergunta %2: o registro não dá número à pergunta; a imagem dela foi omitida</translation>
    </message>
    <message>
        <source>%1, question %2: %3 is not a picture file of the course&apos;s Images folder; it is left out</source>
        <translation>%1, pergunta %2: %3 não é um arquivo de imagem da pasta Images do curso e fica de fora</translation>
    </message>
</context>
<context>
    <name>Error</name>
    <message>
        <source>Please change your tallyvox folder location or check with your system administrator.&lt;br /&gt;Tallyvox must now close.</source>
        <translation>Altere o local da sua pasta tallyvox ou consulte o administrador do sistema.&lt;br /&gt;O Tallyvox precisa ser fechado agora.</translation>
    </message>
    <message>
        <source>Please change your tallyvox folder location or check with your system administrator.</source>
        <translation>Altere o local da sua pasta tallyvox ou consulte o administrador do sistema.</translation>
    </message>
    <message>
        <source>Chances are that:</source>
        <translation>É provável que:</translation>
    </message>
    <message>
        <source>you do not have permission to write to the disk,</source>
        <translation>você não tenha permissão para gravar no disco,</translation>
    </message>
    <message>
        <source>or the disk is full.</source>
        <translation>ou o disco esteja cheio.</translation>
    </message>
    <message>
        <source>Course folder: %1</source>
        <translation>Pasta do curso: %1</translation>
    </message>
</context>
<context>
    <name>ExportCustomization</name>
    <message>
        <source>Export Session Data</source>
        <translation>Exportar dados da sessão</translation>
    </message>
    <message>
        <source>Customize your exported data.</source>
        <translation>Personalize os dados exportados.</translation>
    </message>
    <message>
        <source>Selected Session(s)</source>
        <translation>Sessões selecionadas</translation>
    </message>
    <message>
        <source>Each session is a separate entry</source>
        <translation>Cada sessão é uma entrada separada</translation>
    </message>
    <message>
        <source>Aggregate sessions together as a single entry</source>
        <translation>Agregar as sessões em uma única entrada</translation>
    </message>
    <message>
        <source>Points Exported</source>
        <translation>Pontos exportados</translation>
    </message>
    <message>
        <source>Total points</source>
        <translation>Total de pontos</translation>
    </message>
    <message>
        <source>Performance points only</source>
        <translation>Somente pontos de desempenho</translation>
    </message>
    <message>
        <source>Participation points only</source>
        <translation>Somente pontos de participação</translation>
    </message>
    <message>
        <source>Both performance points and participation points
as separate entries</source>
        <translation>Pontos de desempenho e pontos de participação
como entradas separadas</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
</context>
<context>
    <name>ExportSessionData</name>
    <message>
        <source>Save Export File</source>
        <translation>Salvar arquivo de exportação</translation>
    </message>
    <message>
        <source>Csv Files (*.csv)</source>
        <translation>Arquivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Export Session Data</source>
        <translation>Exportar dados da sessão</translation>
    </message>
    <message>
        <source>Select session(s) to export.</source>
        <translation>Selecione as sessões a exportar.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Import Roster</source>
        <translation>Importar lista de alunos</translation>
    </message>
    <message>
        <source>No session data to export</source>
        <translation>Não há dados de sessão para exportar</translation>
    </message>
    <message>
        <source>No session selected to export</source>
        <translation>Nenhuma sessão selecionada para exportar</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>There is no roster file present for the LMS selected in settings. Please check your settings to ensure you have selected the correct LMS. To manually import your roster, select Import Roster. Click OK to close this window.</source>
        <translation>Não há arquivo de lista de alunos para o LMS selecionado nas configurações. Verifique as configurações para ter certeza de que selecionou o LMS correto. Para importar a lista de alunos manualmente, selecione Importar lista de alunos. Clique em OK para fechar esta janela.</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
</context>
<context>
    <name>FreqAlertMessage</name>
    <message>
        <source>Base Frequency</source>
        <translation>Frequência da base</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Lucida Grande&apos;; font-size:15pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;  Base frequency code is:&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;                        &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-size:72pt; font-weight:600; color:#00aaff;&quot;&gt;%1&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; -qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;  1. Press and hold your &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-weight:600;&quot;&gt;POWER&lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt; button&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;      down for 2 seconds.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; -qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;  2. Press &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-weight:600;&quot;&gt;%2&lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;, then &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-weight:600;&quot;&gt;%3.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Lucida Grande&apos;; font-size:15pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;  O código de frequência da base é:&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;                        &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-size:72pt; font-weight:600; color:#00aaff;&quot;&gt;%1&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; -qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;  1. Mantenha o botão &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-weight:600;&quot;&gt;POWER&lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt; pressionado&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;      por 2 segundos.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; -qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;  2. Pressione &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-weight:600;&quot;&gt;%2&lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt; e depois &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-weight:600;&quot;&gt;%3.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>timer</source>
        <translation>cronômetro</translation>
    </message>
    <message>
        <source>Warn again on next question</source>
        <translation>Avisar novamente na próxima pergunta</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Auto-closes in</source>
        <translation>Fecha automaticamente em</translation>
    </message>
</context>
<context>
    <name>GeneralPage</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Course Name:</source>
        <translation>Nome do curso:</translation>
    </message>
    <message>
        <source>Course name</source>
        <translation>Nome do curso</translation>
    </message>
    <message>
        <source>Instructor Remote ID:</source>
        <translation>ID do controle do professor:</translation>
    </message>
    <message>
        <source>Eight character code on the back of remote</source>
        <translation>Código de oito caracteres no verso do controle</translation>
    </message>
    <message>
        <source>This is not a valid remote ID</source>
        <translation>Este não é um ID de controle válido</translation>
    </message>
    <message>
        <source>Welcome Message:</source>
        <translation>Mensagem de boas-vindas:</translation>
    </message>
    <message>
        <source>Displayed on student Tallyvox 2 remotes on power up</source>
        <translation>Mostrada nos controles Tallyvox 2 dos alunos ao ligar</translation>
    </message>
    <message>
        <source>Frequency code</source>
        <translation>Código de frequência</translation>
    </message>
    <message>
        <source>Subfrequency Code 1:</source>
        <translation>Subfrequência 1:</translation>
    </message>
    <message>
        <source>Subfrequency Code 2:</source>
        <translation>Subfrequência 2:</translation>
    </message>
    <message>
        <source>When the frequency code is not set to default value AA, show an alert message:</source>
        <translation>Quando o código de frequência não estiver no valor padrão AA, mostrar um alerta:</translation>
    </message>
    <message>
        <source>until manually closed</source>
        <translation>até ser fechado manualmente</translation>
    </message>
    <message>
        <source>for 30 seconds</source>
        <translation>por 30 segundos</translation>
    </message>
    <message>
        <source>for 15 seconds</source>
        <translation>por 15 segundos</translation>
    </message>
    <message>
        <source>for 5 seconds</source>
        <translation>por 5 segundos</translation>
    </message>
    <message>
        <source>not at all</source>
        <translation>nunca</translation>
    </message>
    <message>
        <source>Regional Settings</source>
        <translation>Configurações regionais</translation>
    </message>
    <message>
        <source>Choose Language:</source>
        <translation>Escolha o idioma:</translation>
    </message>
    <message>
        <source>Show language selection at start-up</source>
        <translation>Mostrar a seleção de idioma ao iniciar</translation>
    </message>
    <message>
        <source>This is an invalid Remote ID.
Please enter a valid Remote ID or leave this field blank.</source>
        <translation>Este ID de controle é inválido.
Digite um ID de controle válido ou deixe este campo em branco.</translation>
    </message>
    <message>
        <source>Plug the base in ...</source>
        <translation>Conecte a base ...</translation>
    </message>
    <message>
        <source>Checking for nearby bases ...</source>
        <translation>Procurando bases próximas ...</translation>
    </message>
    <message>
        <source>Selected frequency works properly</source>
        <translation>A frequência selecionada funciona corretamente</translation>
    </message>
    <message>
        <source>Warning: this frequency is used by another device.
 Please change sub-frequencies</source>
        <translation>Atenção: esta frequência é usada por outro dispositivo.
 Mude as subfrequências</translation>
    </message>
    <message>
        <source>Course name cannot be empty</source>
        <translation>O nome do curso não pode ficar vazio</translation>
    </message>
    <message>
        <source>The course cannot be renamed during a class session</source>
        <translation>O curso não pode ser renomeado durante uma sessão de aula</translation>
    </message>
    <message>
        <source>Course name is too long</source>
        <translation>O nome do curso é longo demais</translation>
    </message>
    <message>
        <source>Course name must be a plain folder name</source>
        <translation>O nome do curso deve ser um nome de pasta simples</translation>
    </message>
    <message>
        <source>The course already exists</source>
        <translation>O curso já existe</translation>
    </message>
    <message>
        <source>Error renaming course</source>
        <translation>Erro ao renomear o curso</translation>
    </message>
    <message>
        <source>Course successfully renamed</source>
        <translation>Curso renomeado com sucesso</translation>
    </message>
    <message>
        <source>Course successfully renamed. Error on server</source>
        <translation>Curso renomeado com sucesso. Erro no servidor</translation>
    </message>
</context>
<context>
    <name>GradebookFigures</name>
    <message>
        <source>Unreadable record</source>
        <translation>Registro ilegível</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>Não é possível ler %1: %2</translation>
    </message>
    <message>
        <source>Ab</source>
        <comment>absent: no vote in the session</comment>
        <translation>F</translation>
    </message>
    <message>
        <source>View</source>
        <comment>opens the session&apos;s review</comment>
        <translation>Ver</translation>
    </message>
    <message>
        <source>Possible Points</source>
        <translation>Pontos possíveis</translation>
    </message>
    <message>
        <source>Average Points</source>
        <translation>Média de pontos</translation>
    </message>
    <message>
        <source>Average %</source>
        <translation>Média %</translation>
    </message>
</context>
<context>
    <name>GradebookResultsChart</name>
    <message>
        <source>View Chart</source>
        <translation>Ver gráfico</translation>
    </message>
</context>
<context>
    <name>GradebookWindow</name>
    <message>
        <source>There is no roster file present for the LMS selected in settings. Please check your settings to ensure you have selected the correct LMS. To manually import your roster, select Import Roster. Click OK to close this window.</source>
        <translation>Não há arquivo de lista de alunos para o LMS selecionado nas configurações. Verifique as configurações para ter certeza de que selecionou o LMS correto. Para importar a lista de alunos manualmente, selecione Importar lista de alunos. Clique em OK para fechar esta janela.</translation>
    </message>
    <message>
        <source>MainWindow</source>
        <translation>Janela principal</translation>
    </message>
    <message>
        <source>Open Gradebook</source>
        <translation>Abrir diário de notas</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>Excluir curso</translation>
    </message>
    <message>
        <source>Start New Session</source>
        <translation>Iniciar nova sessão</translation>
    </message>
    <message>
        <source>Resume Session</source>
        <translation>Retomar sessão</translation>
    </message>
    <message>
        <source>Tallyvox Help</source>
        <translation>Ajuda do Tallyvox</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Procurar atualização</translation>
    </message>
    <message>
        <source>Loan Clicker</source>
        <translation>Emprestar controle</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Course</source>
        <translation>Curso</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Sessão</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Course
Average</source>
        <translation>Média
do curso</translation>
    </message>
    <message>
        <source>Course
Total</source>
        <translation>Total
do curso</translation>
    </message>
    <message>
        <source>Performance
Total</source>
        <translation>Total de
desempenho</translation>
    </message>
    <message>
        <source>Participation
Total</source>
        <translation>Total de
participação</translation>
    </message>
    <message>
        <source>Gradebook Setup</source>
        <translation>Configuração do diário de notas</translation>
    </message>
    <message>
        <source>Your Gradebook has not been set up yet. Do you want to set up your Gradebook now?</source>
        <translation>Seu diário de notas ainda não foi configurado. Deseja configurar o diário de notas agora?</translation>
    </message>
    <message>
        <source>Gradebook Settings</source>
        <translation>Configurações do diário de notas</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Import Roster</source>
        <translation>Importar lista de alunos</translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/</source>
        <translation>https://support.tallyvox.example/</translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/downloads</source>
        <translation>https://support.tallyvox.example/downloads</translation>
    </message>
    <message>
        <source>UserGuide.pdf</source>
        <extracomment>User guide filename</extracomment>
        <translation>UserGuide.pdf</translation>
    </message>
</context>
<context>
    <name>HttpCommunication</name>
    <message>
        <source>Operation canceled</source>
        <translation>Operação cancelada</translation>
    </message>
    <message>
        <source>Not sent again to %1: the request was cancelled</source>
        <translation>Não enviado de novo para %1: o pedido foi cancelado</translation>
    </message>
    <message>
        <source>The reply from %1 was larger than %2 MiB and was refused</source>
        <translation>A resposta de %1 passou de %2 MiB e foi recusada</translation>
    </message>
    <message>
        <source>Connection to %1 timed out: no complete reply within %2 s</source>
        <translation>A conexão com %1 expirou: nenhuma resposta completa em %2 s</translation>
    </message>
    <message>
        <source>The compressed reply from %1 could not be decompressed</source>
        <translation>A resposta compactada de %1 não pôde ser descompactada</translation>
    </message>
    <message>
        <source>Connection to %1 closed before the whole reply arrived</source>
        <translation>A conexão com %1 foi fechada antes de chegar a resposta inteira</translation>
    </message>
    <message>
        <source>Error transferring %1 - server replied: %2</source>
        <translation>Erro ao transferir %1 - o servidor respondeu: %2</translation>
    </message>
    <message>
        <source>Connection to %1 timed out</source>
        <translation>A conexão com %1 expirou</translation>
    </message>
    <message>
        <source>Connection to %1 closed before any reply arrived</source>
        <translation>A conexão com %1 foi fechada antes de chegar qualquer resposta</translation>
    </message>
    <message>
        <source>The final answer from %1 was lost after an informational answer (%2)</source>
        <translation>A resposta final de %1 se perdeu depois de uma resposta informativa (%2)</translation>
    </message>
    <message>
        <source>No answer from %1 came before the cancel ended the wait</source>
        <translation>Nenhuma resposta de %1 chegou antes de o cancelamento encerrar a espera</translation>
    </message>
    <message>
        <source>The proxy %1 could not be reached, or closed the connection without answering</source>
        <translation>Não foi possível alcançar o proxy %1, ou ele fechou a conexão sem responder</translation>
    </message>
    <message>
        <source>The answer from %1 was lost: its connection still carried the answer to an earlier request</source>
        <translation>A resposta de %1 se perdeu: sua conexão ainda trazia a resposta a um pedido anterior</translation>
    </message>
</context>
<context>
    <name>IRoster</name>
    <message>
        <source>not of the form &quot;Surname, First (ID)&quot;</source>
        <translation>não está na forma &quot;Sobrenome, Nome (ID)&quot;</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>linha %1: %2</translation>
    </message>
    <message>
        <source>a quoted field is not closed</source>
        <translation>um campo entre aspas não foi fechado</translation>
    </message>
    <message>
        <source>fewer than three fields</source>
        <translation>menos de três campos</translation>
    </message>
    <message>
        <source>no student ID</source>
        <translation>sem ID de aluno</translation>
    </message>
</context>
<context>
    <name>IUpdater</name>
    <message>
        <source>The current version cannot be archived: the folder %1 and the %2 folders beside it named like it are in the way. Move some of them out of the folder %3, then try again.</source>
        <translation>A versão atual não pode ser arquivada: a pasta %1 e as %2 pastas ao lado dela com nomes semelhantes estão no caminho. Mova algumas delas para fora da pasta %3 e tente novamente.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made in the working folder; the update was not installed.</source>
        <translation>Não é possível criar a pasta %1 na pasta de trabalho; a atualização não foi instalada.</translation>
    </message>
    <message>
        <source>The folder %1 is in the way of the archive of the current version, or cannot be made; the update was not installed.</source>
        <translation>A pasta %1 impede o arquivamento da versão atual ou não pode ser criada; a atualização não foi instalada.</translation>
    </message>
</context>
<context>
    <name>InstallLock</name>
    <message>
        <source>The update cannot begin: the lock file %1 cannot be made in the working folder.</source>
        <translation>A atualização não pode começar: o arquivo de bloqueio %1 não pode ser criado na pasta de trabalho.</translation>
    </message>
    <message>
        <source>The update cannot begin: another installation is under way in this folder on this computer (the lock file %1). Wait until it has ended, then try again.</source>
        <translation>A atualização não pode começar: outra instalação está em andamento nesta pasta neste computador (o arquivo de bloqueio %1). Aguarde até que ela termine e tente novamente.</translation>
    </message>
    <message>
        <source>The update cannot begin: the lock file %1 says that the computer %2 is installing an update into this folder, and it has not been refreshed for %3 minutes. If no update is being installed on %2, try again and clear the lock.</source>
        <translation>A atualização não pode começar: o arquivo de bloqueio %1 indica que o computador %2 está instalando uma atualização nesta pasta, e ele não é renovado há %3 minutos. Se nenhuma atualização estiver sendo instalada em %2, tente novamente e libere o bloqueio.</translation>
    </message>
    <message>
        <source>The update cannot begin: the lock file %1 says that the computer %2 is installing an update into this folder (refreshed %3 minutes ago). Wait until it has ended, then try again. Should that computer have stopped during the installation, the lock can be cleared once it has not been refreshed for %4 minutes.</source>
        <translation>A atualização não pode começar: o arquivo de bloqueio %1 indica que o computador %2 está instalando uma atualização nesta pasta (renovado há %3 minutos). Aguarde até que ela termine e tente novamente. Se aquele computador tiver parado durante a instalação, o bloqueio poderá ser liberado quando não for renovado há %4 minutos.</translation>
    </message>
    <message>
        <source>The lock file %1 says that the computer %2 is installing an update into this folder, but it has not been refreshed for %3 minutes, longer than any installation takes: that installation has most likely stopped.

Clear the lock and go on with this update? Clear it only if no update is being installed on %2.</source>
        <translation>O arquivo de bloqueio %1 indica que o computador %2 está instalando uma atualização nesta pasta, mas ele não é renovado há %3 minutos, mais do que qualquer instalação leva: essa instalação provavelmente parou.

Liberar o bloqueio e continuar com esta atualização? Libere-o somente se nenhuma atualização estiver sendo instalada em %2.</translation>
    </message>
    <message>
        <source>a link</source>
        <translation>um link</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>uma pasta</translation>
    </message>
    <message>
        <source>a pipe, a socket or a device</source>
        <translation>um pipe, um soquete ou um dispositivo</translation>
    </message>
    <message>
        <source>The update cannot begin: %1 in the working folder is not a lock file but %2, which no installation makes. Remove it, then try again.</source>
        <translation>A atualização não pode começar: %1 na pasta de trabalho não é um arquivo de bloqueio, mas %2, que nenhuma instalação cria. Remova-o e tente novamente.</translation>
    </message>
</context>
<context>
    <name>LCDScreenMessage</name>
    <message>
        <source>No votes</source>
        <translation>Sem votos</translation>
    </message>
    <message>
        <source>%2 %1%</source>
        <translation>%2 %1%</translation>
    </message>
    <message>
        <source>%2 %1</source>
        <translation>%2 %1</translation>
    </message>
</context>
<context>
    <name>LMS</name>
    <message>
        <source>Blackboard is configured to use SSO. Contact your Blackboard administrator for assistance.</source>
        <translation>O Blackboard está configurado para usar SSO. Peça ajuda ao administrador do Blackboard.</translation>
    </message>
    <message>
        <source>The Blackboard credentials you entered were not recognized. Please check your credentials and try again</source>
        <translation>As credenciais do Blackboard informadas não foram reconhecidas. Verifique as credenciais e tente novamente</translation>
    </message>
    <message>
        <source>The Blackboard course id was not recognized. Please check your course exists in blackboard and try again</source>
        <translation>O id do curso no Blackboard não foi reconhecido. Verifique se o curso existe no Blackboard e tente novamente</translation>
    </message>
    <message>
        <source>Blackboard refused the request (%1). Contact your Blackboard administrator for assistance.</source>
        <translation>O Blackboard recusou o pedido (%1). Peça ajuda ao administrador do Blackboard.</translation>
    </message>
    <message>
        <source>There was an error validating the Authentication token, Please verify that the token is still valid and you are enrolled as a Teacher in at least one course in Canvas.</source>
        <translation>Houve um erro ao validar o token de autenticação. Verifique se o token ainda é válido e se você está inscrito como professor em pelo menos um curso no Canvas.</translation>
    </message>
    <message>
        <source>The Username or Security Key combination entered does not match the Username or Security Key combination in Canvas.  Please try again by entering valid login credentials.</source>
        <translation>A combinação de nome de usuário e chave de segurança informada não confere com a do Canvas. Tente novamente com credenciais de acesso válidas.</translation>
    </message>
    <message>
        <source>The server returned the following error: </source>
        <translation>O servidor retornou o seguinte erro: </translation>
    </message>
    <message>
        <source>The Canvas server sent more pages than expected (over %1). Nothing was changed.</source>
        <translation>O servidor do Canvas enviou mais páginas do que o esperado (mais de %1). Nada foi alterado.</translation>
    </message>
    <message>
        <source>The Canvas server pointed to a next page on another server. Nothing was changed.</source>
        <translation>O servidor do Canvas indicou uma próxima página em outro servidor. Nada foi alterado.</translation>
    </message>
    <message>
        <source>The roster was downloaded, but the remote registrations could not be read from the server. The registrations of this course were left as they were.</source>
        <translation>A lista de alunos foi baixada, mas os cadastros de controles remotos não puderam ser lidos do servidor. Os cadastros deste curso ficaram como estavam.</translation>
    </message>
    <message>
        <source>%1 of %2 scores had been sent when the upload stopped.</source>
        <translation>%1 de %2 notas tinham sido enviadas quando o envio parou.</translation>
    </message>
    <message>
        <source>the assignment &quot;%1&quot; was not confirmed by the server; no score was sent.</source>
        <translation>a tarefa &quot;%1&quot; não foi confirmada pelo servidor; nenhuma nota foi enviada.</translation>
    </message>
    <message>
        <source>Downloading Tallyvox remote registrations from server</source>
        <translation>Baixando do servidor os cadastros de controles remotos do Tallyvox</translation>
    </message>
    <message>
        <source>Possible Points in LMS:</source>
        <translation>Pontos possíveis no LMS:</translation>
    </message>
    <message>
        <source>, Possible points uploaded: </source>
        <translation>, pontos possíveis enviados: </translation>
    </message>
    <message>
        <source>LMS Score: </source>
        <translation>Nota no LMS: </translation>
    </message>
    <message>
        <source>Tallyvox score: </source>
        <translation>Nota no Tallyvox: </translation>
    </message>
    <message>
        <source>Syncing assignments with Canvas</source>
        <translation>Sincronizando tarefas com o Canvas</translation>
    </message>
    <message>
        <source> Of </source>
        <translation> de </translation>
    </message>
    <message>
        <source>The Desire2Learn server sent more pages than expected (over %1). Nothing was changed.</source>
        <translation>O servidor do Desire2Learn enviou mais páginas do que o esperado (mais de %1). Nada foi alterado.</translation>
    </message>
    <message>
        <source>the grade item &quot;%1&quot; was not confirmed by the server; no score was sent.</source>
        <translation>o item de nota &quot;%1&quot; não foi confirmado pelo servidor; nenhuma nota foi enviada.</translation>
    </message>
    <message>
        <source>The Desire2Learn sign-in could not start: port %1 on this computer is used by another program. Please close that program and try again.</source>
        <translation>O acesso ao Desire2Learn não pôde começar: a porta %1 deste computador está em uso por outro programa. Feche esse programa e tente novamente.</translation>
    </message>
    <message>
        <source>The web browser could not be opened for the Desire2Learn sign-in.</source>
        <translation>O navegador não pôde ser aberto para o acesso ao Desire2Learn.</translation>
    </message>
    <message>
        <source>The Desire2Learn sign-in was not completed in time. Please try again.</source>
        <translation>O acesso ao Desire2Learn não foi concluído a tempo. Tente novamente.</translation>
    </message>
    <message>
        <source>The Desire2Learn sign-in was cancelled.</source>
        <translation>O acesso ao Desire2Learn foi cancelado.</translation>
    </message>
    <message>
        <source>Desire2Learn did not send a user id and key. Please sign in again.</source>
        <translation>O Desire2Learn não enviou um id e uma chave de usuário. Faça o acesso novamente.</translation>
    </message>
    <message>
        <source>A Desire2Learn sign-in is already waiting for the browser.</source>
        <translation>Um acesso ao Desire2Learn já está esperando pelo navegador.</translation>
    </message>
    <message>
        <source>No student enrollment found in the roster.</source>
        <translation>Nenhuma matrícula de aluno encontrada na lista.</translation>
    </message>
    <message>
        <source>Username is required and cannot be blank</source>
        <translation>O nome de usuário é obrigatório e não pode ficar em branco</translation>
    </message>
    <message>
        <source>Password is required and cannot be blank</source>
        <translation>A senha é obrigatória e não pode ficar em branco</translation>
    </message>
    <message>
        <source>SSO Key is required and cannot be blank</source>
        <translation>A chave SSO é obrigatória e não pode ficar em branco</translation>
    </message>
    <message>
        <source>Student(s) not enrolled in LMS</source>
        <translation>Aluno(s) não matriculado(s) no LMS</translation>
    </message>
    <message>
        <source>Uploaded score less than existing score in LMS</source>
        <translation>Nota enviada menor que a nota existente no LMS</translation>
    </message>
    <message>
        <source>Uploaded points possible less than existing points possible in LMS</source>
        <translation>Pontos possíveis enviados menores que os pontos possíveis existentes no LMS</translation>
    </message>
    <message>
        <source>Generic Error</source>
        <translation>Erro genérico</translation>
    </message>
    <message>
        <source>No data found to upload.</source>
        <translation>Nenhum dado encontrado para enviar.</translation>
    </message>
    <message>
        <source>No roster found</source>
        <translation>Nenhuma lista de alunos encontrada</translation>
    </message>
    <message>
        <source>The LMS sent a reply that could not be read.</source>
        <translation>O LMS enviou uma resposta que não pôde ser lida.</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>The LMS server could not be reached. Please check the LMS URL and your connection and try again.</source>
        <translation>Não foi possível alcançar o servidor do LMS. Verifique a URL do LMS e a sua conexão e tente novamente.</translation>
    </message>
    <message>
        <source>The LMS server&apos;s certificate was refused (%1), so nothing was sent to it. Please check the LMS URL or ask the LMS administrator about the server&apos;s certificate.</source>
        <translation>O certificado do servidor do LMS foi recusado (%1), por isso nada foi enviado a ele. Verifique a URL do LMS ou pergunte ao administrador do LMS sobre o certificado do servidor.</translation>
    </message>
    <message>
        <source>The LMS address redirects to %1. Please enter that address as the LMS URL and try again.</source>
        <translation>O endereço do LMS redireciona para %1. Informe esse endereço como URL do LMS e tente novamente.</translation>
    </message>
    <message>
        <source>The LMS sent a reply larger than %1 MiB. It was refused and nothing was changed.</source>
        <translation>O LMS enviou uma resposta maior que %1 MiB. Ela foi recusada e nada foi alterado.</translation>
    </message>
    <message>
        <source>The LMS server did not answer over a secure connection (https). Please check the LMS URL: the server may only speak plain http.</source>
        <translation>O servidor do LMS não respondeu por uma conexão segura (https). Verifique a URL do LMS: o servidor talvez só fale http simples.</translation>
    </message>
    <message>
        <source>The LMS server closed the connection before its whole reply arrived. Please try again later.</source>
        <translation>O servidor do LMS fechou a conexão antes de chegar a resposta inteira. Tente novamente mais tarde.</translation>
    </message>
    <message>
        <source>The LMS server did not send its whole reply in time. Please try again later.</source>
        <translation>O servidor do LMS não enviou a resposta inteira a tempo. Tente novamente mais tarde.</translation>
    </message>
    <message>
        <source>The LMS server refused the request (%1). Please try again later.</source>
        <translation>O servidor do LMS recusou o pedido (%1). Tente novamente mais tarde.</translation>
    </message>
    <message>
        <source>The Tallyvox integrate plug-in is not deployed on this LMS server.</source>
        <translation>O plug-in de integração do Tallyvox não está instalado neste servidor do LMS.</translation>
    </message>
    <message>
        <source>This LMS server is configured to use single sign-on. Please check your SSO settings and try again.</source>
        <translation>Este servidor do LMS está configurado para usar acesso único (SSO). Verifique as configurações de SSO e tente novamente.</translation>
    </message>
    <message>
        <source>The server is not responding and has timed out. Please check your entries and try again.</source>
        <translation>O servidor não está respondendo e o tempo se esgotou. Verifique os dados informados e tente novamente.</translation>
    </message>
    <message>
        <source>The key entered does not match the shared key on the LMS. Please check your entry and try again.</source>
        <translation>A chave informada não confere com a chave compartilhada do LMS. Verifique o que foi digitado e tente novamente.</translation>
    </message>
    <message>
        <source>The login credentials entered are not valid. Please check your entries and try again.</source>
        <translation>As credenciais de acesso informadas não são válidas. Verifique os dados informados e tente novamente.</translation>
    </message>
    <message>
        <source>The server you have specified requires SSL encryption. Please update the URL to use https or specify a different server.</source>
        <translation>O servidor indicado exige criptografia SSL. Altere a URL para usar https ou indique outro servidor.</translation>
    </message>
    <message>
        <source>The login credentials you entered were not recognized. Please check your entries and try again.</source>
        <translation>As credenciais de acesso informadas não foram reconhecidas. Verifique os dados informados e tente novamente.</translation>
    </message>
    <message>
        <source>Please enter authentication token.</source>
        <translation>Informe o token de autenticação.</translation>
    </message>
    <message>
        <source>Not sent</source>
        <translation>Não enviado</translation>
    </message>
    <message>
        <source>Unconfirmed</source>
        <translation>Não confirmado</translation>
    </message>
    <message>
        <source>Grade item created</source>
        <translation>Item de nota criado</translation>
    </message>
    <message>
        <source>the score of student %1 in the assignment &quot;%2&quot; was not confirmed by the server (its answer was no submission); no more scores were sent.</source>
        <translation>a nota do aluno %1 na tarefa &quot;%2&quot; não foi confirmada pelo servidor (a resposta não era uma entrega); nenhuma outra nota foi enviada.</translation>
    </message>
    <message>
        <source>The LMS sent a list with an item larger than %1 MiB. It was refused and nothing was changed.</source>
        <translation>O LMS enviou uma lista com um item maior que %1 MiB. Ela foi recusada e nada foi alterado.</translation>
    </message>
    <message>
        <source>The proxy server refused the user name and password set for it, so nothing was sent to the LMS. Please check the proxy&apos;s user name and password and try again.</source>
        <translation>O servidor proxy recusou o nome de usuário e a senha definidos para ele, por isso nada foi enviado ao LMS. Verifique o nome de usuário e a senha do proxy e tente novamente.</translation>
    </message>
    <message>
        <source>The proxy server asks for a user name and password, and none are set for it, so nothing was sent to the LMS. Please set the proxy&apos;s user name and password and try again.</source>
        <translation>O servidor proxy pede um nome de usuário e uma senha, e nenhum foi definido para ele, por isso nada foi enviado ao LMS. Defina o nome de usuário e a senha do proxy e tente novamente.</translation>
    </message>
    <message>
        <source>The proxy server %1 kept asking for its user name and password again, though it had accepted them, so the upload was stopped and the proxy&apos;s account not named again. Please try again later; if it happens again, ask whoever runs the proxy.</source>
        <translation>O servidor proxy %1 continuou pedindo o nome de usuário e a senha de novo, embora os tivesse aceitado, por isso o envio foi interrompido e a conta do proxy não foi usada novamente. Tente novamente mais tarde; se acontecer de novo, fale com quem administra o proxy.</translation>
    </message>
    <message>
        <source>The proxy server %1 could not be reached, or did not let the connection through to the LMS. Please check the proxy settings and your connection and try again.</source>
        <translation>Não foi possível alcançar o servidor proxy %1, ou ele não deixou a conexão passar até o LMS. Verifique as configurações do proxy e a sua conexão e tente novamente.</translation>
    </message>
</context>
<context>
    <name>LMSLogin</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Log in to your learning management system</source>
        <translation>Entre no seu sistema de gestão de aprendizagem</translation>
    </message>
    <message>
        <source>LMS Username:</source>
        <translation>Usuário do LMS:</translation>
    </message>
    <message>
        <source>LMS Password:</source>
        <translation>Senha do LMS:</translation>
    </message>
    <message>
        <source>Security Key:</source>
        <translation>Chave de segurança:</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/sso&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; text-decoration: underline; color:#0000ff;&quot;&gt;What is this?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/sso&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; text-decoration: underline; color:#0000ff;&quot;&gt;O que é isto?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Save my credentials and automatically log me in to my LMS</source>
        <translation>Salvar minhas credenciais e entrar automaticamente no meu LMS</translation>
    </message>
    <message>
        <source>Learning Management System</source>
        <translation>Sistema de gestão de aprendizagem</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>No Password, Single Sign On Enabled.</source>
        <translation>Sem senha, login único (SSO) ativado.</translation>
    </message>
</context>
<context>
    <name>LMSRegistrationPage</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Learning management system (LMS)</source>
        <translation>Sistema de gestão de aprendizagem (LMS)</translation>
    </message>
    <message>
        <source>If you download your roster from an LMS, select that LMS from the list below. Otherwise, select the General (No LMS) option from the list.</source>
        <translation>Se você baixa a lista de alunos de um LMS, selecione esse LMS na lista abaixo. Caso contrário, selecione a opção Geral (sem LMS) na lista.</translation>
    </message>
    <message>
        <source>Roster Source:</source>
        <translation>Origem da lista de alunos:</translation>
    </message>
    <message>
        <source>General (No LMS)</source>
        <translation>Geral (sem LMS)</translation>
    </message>
    <message>
        <source>ANGEL</source>
        <translation>ANGEL</translation>
    </message>
    <message>
        <source>Blackboard Learn</source>
        <translation>Blackboard Learn</translation>
    </message>
    <message>
        <source>Canvas</source>
        <translation>Canvas</translation>
    </message>
    <message>
        <source>Desire2Learn</source>
        <translation>Desire2Learn</translation>
    </message>
    <message>
        <source>Moodle</source>
        <translation>Moodle</translation>
    </message>
    <message>
        <source>Sakai</source>
        <translation>Sakai</translation>
    </message>
    <message>
        <source>Select the course to sync your Tallyvox gradebook roster and scores:</source>
        <translation>Selecione o curso com o qual sincronizar a lista de alunos e as notas do diário de notas Tallyvox:</translation>
    </message>
    <message>
        <source>Select Course</source>
        <translation>Selecionar curso</translation>
    </message>
    <message>
        <source>LMS Name:</source>
        <translation>Nome do LMS:</translation>
    </message>
    <message>
        <source>LMS Course:</source>
        <translation>Curso no LMS:</translation>
    </message>
    <message>
        <source>[No Course Selected]</source>
        <translation>[Nenhum curso selecionado]</translation>
    </message>
    <message>
        <source>Locally-hosted registration database</source>
        <translation>Banco de dados de cadastros hospedado localmente</translation>
    </message>
    <message>
        <source>Server URL:</source>
        <translation>URL do servidor:</translation>
    </message>
    <message>
        <source>Leave this field blank unless otherwise directed by your campus administrator.</source>
        <translation>Deixe este campo em branco, a menos que o administrador do campus indique outra coisa.</translation>
    </message>
    <message>
        <source>Roster File Not Found</source>
        <translation>Arquivo de lista de alunos não encontrado</translation>
    </message>
    <message>
        <source>Learning Management System</source>
        <translation>Sistema de gestão de aprendizagem</translation>
    </message>
</context>
<context>
    <name>LMSSelectCourse</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Select your course:</source>
        <translation>Selecione o seu curso:</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Learning Management System</source>
        <translation>Sistema de gestão de aprendizagem</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Selecionar</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>Please select a course and try again.</source>
        <translation>Selecione um curso e tente novamente.</translation>
    </message>
</context>
<context>
    <name>LeftBar</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Maximize toolbar</source>
        <translation>Maximizar barra de ferramentas</translation>
    </message>
    <message>
        <source>Minimize toolbar</source>
        <translation>Minimizar barra de ferramentas</translation>
    </message>
    <message>
        <source>Close toolbar</source>
        <translation>Fechar barra de ferramentas</translation>
    </message>
</context>
<context>
    <name>ListSessions</name>
    <message>
        <source>Report Session Data</source>
        <translation>Relatório de dados da sessão</translation>
    </message>
    <message>
        <source>Select session(s) to report.</source>
        <translation>Selecione as sessões para o relatório.</translation>
    </message>
    <message>
        <source>No session data to report</source>
        <translation>Não há dados de sessão para o relatório</translation>
    </message>
    <message>
        <source>No session selected to report</source>
        <translation>Nenhuma sessão selecionada para o relatório</translation>
    </message>
</context>
<context>
    <name>LmsLoginBB_WhatIsThis</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To find your security key, log into your campus Blackboard server and click the &amp;quot;Tallyvox Instructor Tools&amp;quot; link in the &amp;quot;Course Tools&amp;quot; panel.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Para encontrar a sua chave de segurança, entre no servidor Blackboard do seu campus e clique no link &amp;quot;Tallyvox Instructor Tools&amp;quot; no painel &amp;quot;Course Tools&amp;quot;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Copy the key from Blackboard and paste it into Tallyvox. </source>
        <translation>Copie a chave do Blackboard e cole-a no Tallyvox. </translation>
    </message>
</context>
<context>
    <name>LmsLoginCanvas</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Log in to your learning management system</source>
        <translation>Entre no seu sistema de gestão de aprendizagem</translation>
    </message>
    <message>
        <source>LMS Username:</source>
        <translation>Usuário do LMS:</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/username&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: underline;&quot;&gt;What is this?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/username&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: underline;&quot;&gt;O que é isto?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Auth. Token</source>
        <translation>Token de autenticação</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/token&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: underline;&quot;&gt;What is this?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/token&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: underline;&quot;&gt;O que é isto?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/token&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: none;&quot;&gt;Reset Token&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/token&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: none;&quot;&gt;Redefinir token&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Security Key:</source>
        <translation>Chave de segurança:</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/sso&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: underline;&quot;&gt;What is this?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/sso&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: underline;&quot;&gt;O que é isto?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Save my credentials and automatically log me in to my LMS</source>
        <translation>Salvar minhas credenciais e entrar automaticamente no meu LMS</translation>
    </message>
    <message>
        <source>Learning Management System</source>
        <translation>Sistema de gestão de aprendizagem</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>The first time you use Tallyvox integrate, you must enter an authentication token from Canvas. Log into Canvas, choose your course, click on Tallyvox, then Tallyvox Authentication Token and follow the instructions to generate the token. Copy and paste this token into the integrate login screen.</source>
        <translation>Na primeira vez que usar o Tallyvox integrate, você precisa informar um token de autenticação do Canvas. Entre no Canvas, escolha o seu curso, clique em Tallyvox e depois em Tallyvox Authentication Token e siga as instruções para gerar o token. Copie e cole esse token na tela de login do integrate.</translation>
    </message>
    <message>
        <source>Your login ID is the e-mail address you have associated with your Canvas account.</source>
        <translation>O seu ID de login é o endereço de e-mail associado à sua conta do Canvas.</translation>
    </message>
    <message>
        <source>To create or find your security key, log into your Canvas account, select your course and click &quot;Tallyvox&quot; from the left navigation.  Next, choose &quot;Tallyvox Security Key&quot; to create your security key.</source>
        <translation>Para criar ou encontrar a sua chave de segurança, entre na sua conta do Canvas, selecione o seu curso e clique em &quot;Tallyvox&quot; na navegação à esquerda.  Depois, escolha &quot;Tallyvox Security Key&quot; para criar a sua chave de segurança.</translation>
    </message>
</context>
<context>
    <name>LmsLoginCanvas_WhatIsThis</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To find your security key, log into your campus Sakai server and go to the Tallyvox section for your course. Click the &amp;quot;SSO Security Key&amp;quot; link in the page header to navigate to the page with your key.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Para encontrar a sua chave de segurança, entre no servidor Sakai do seu campus e vá até a seção Tallyvox do seu curso. Clique no link &amp;quot;SSO Security Key&amp;quot; no cabeçalho da página para ir até a página com a sua chave.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Copy the key from Sakai and paste it into Tallyvox.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Copie a chave do Sakai e cole-a no Tallyvox.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>LmsLoginD2L</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Log in to your learning management system</source>
        <translation>Entre no seu sistema de gestão de aprendizagem</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Open your default browser and log into D2L using your D2L credentials before clicking &amp;quot;Login&amp;quot; below. &lt;/p&gt;&lt;p&gt;&lt;br/&gt;NOTE: if “Save my credentials and automatically log me into my LMS” is checked below, your D2L credentials can be saved after your first time using integrate wizard. Do not check this option if you wish to enter  your D2L credentials each time you use integrate wizard.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Abra o seu navegador padrão e entre no D2L com as suas credenciais do D2L antes de clicar em &amp;quot;Entrar&amp;quot; abaixo. &lt;/p&gt;&lt;p&gt;&lt;br/&gt;OBSERVAÇÃO: se a opção “Salvar minhas credenciais e entrar automaticamente no meu LMS” estiver marcada abaixo, as suas credenciais do D2L poderão ser salvas depois da primeira vez que você usar o assistente integrate. Não marque esta opção se quiser digitar as suas credenciais do D2L sempre que usar o assistente integrate.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Save my credentials and automatically log me in to my LMS</source>
        <translation>Salvar minhas credenciais e entrar automaticamente no meu LMS</translation>
    </message>
    <message>
        <source>Learning Management System</source>
        <translation>Sistema de gestão de aprendizagem</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Open your default browser and log into D2L using your D2L credentials before clicking &quot;Login&quot; below.</source>
        <translation>Abra o seu navegador padrão e entre no D2L com as suas credenciais do D2L antes de clicar em &quot;Entrar&quot; abaixo.</translation>
    </message>
</context>
<context>
    <name>LmsLoginDialogs</name>
    <message>
        <source>No course was found in your LMS.</source>
        <translation>Nenhum curso foi encontrado no seu LMS.</translation>
    </message>
    <message>
        <source>Your LMS lists no course that you teach. Check your LMS account, then log in again.</source>
        <translation>O seu LMS não lista nenhum curso em que você dá aula. Verifique a sua conta do LMS e entre novamente.</translation>
    </message>
    <message>
        <source>Course not found in LMS</source>
        <translation>Curso não encontrado no LMS</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>Previously selected course was not found in LMS</source>
        <translation>O curso selecionado antes não foi encontrado no LMS</translation>
    </message>
</context>
<context>
    <name>LmsLoginMoodle_WhatIsThis</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To find your security key, log in to your campus Moodle server and look for the Tallyvox block on your home page. Click the &amp;quot;Single Sign-On Security Key&amp;quot; link to navigate to the page with your key.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Para encontrar a sua chave de segurança, entre no servidor Moodle do seu campus e procure o bloco Tallyvox na sua página inicial. Clique no link &amp;quot;Single Sign-On Security Key&amp;quot; para ir até a página com a sua chave.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Copy the key from Moodle and paste it into Tallyvox.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Copie a chave do Moodle e cole-a no Tallyvox.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>LmsSignOnHelp</name>
    <message>
        <source>Learning Management System</source>
        <translation>Sistema de gestão de aprendizagem</translation>
    </message>
    <message>
        <source>How to find your Single Sign-On security key</source>
        <translation>Como encontrar a sua chave de segurança de login único (SSO)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>LoanClicker</name>
    <message>
        <source>Loan Clicker</source>
        <translation>Emprestar controle</translation>
    </message>
    <message>
        <source>Remote ID:</source>
        <translation>ID do controle:</translation>
    </message>
    <message>
        <source>8-character code</source>
        <translation>Código de 8 caracteres</translation>
    </message>
    <message>
        <source>Student:</source>
        <translation>Aluno:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Duração:</translation>
    </message>
    <message>
        <source>Temporary (session)</source>
        <translation>Temporário (sessão)</translation>
    </message>
    <message>
        <source>Session must be active.</source>
        <translation>A sessão deve estar ativa.</translation>
    </message>
    <message>
        <source>Permanent (term)</source>
        <translation>Permanente (período)</translation>
    </message>
    <message>
        <source> Set the frequency code on the 
</source>
        <translation> Defina o código de frequência no 
</translation>
    </message>
    <message>
        <source> remote to transmit the remote 
</source>
        <translation> controle para enviar o ID do 
</translation>
    </message>
    <message>
        <source> ID directly to this field.</source>
        <translation> controle direto para este campo.</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>Atribuir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>The remote ID you entered is already assigned to the selected student:</source>
        <translation>O ID do controle informado já está atribuído ao aluno selecionado:</translation>
    </message>
    <message>
        <source>There are no changes to save.</source>
        <translation>Não há alterações a salvar.</translation>
    </message>
    <message>
        <source>Remote ID cannot be blank</source>
        <translation>O ID do controle não pode ficar em branco</translation>
    </message>
    <message>
        <source>You must enter a remote ID to assign a clicker.</source>
        <translation>Você deve inserir um ID do controle para atribuir um controle.</translation>
    </message>
    <message>
        <source>Invalid Remote ID</source>
        <translation>ID do controle inválido</translation>
    </message>
    <message>
        <source>You must enter a valid remote ID to assign a clicker. Remote IDs only contain characters A-F and 0-9.</source>
        <translation>Você deve inserir um ID do controle válido para atribuir um controle. IDs de controle contêm apenas os caracteres A-F e 0-9.</translation>
    </message>
    <message>
        <source>No Student selected		</source>
        <translation>Nenhum aluno selecionado		</translation>
    </message>
    <message>
        <source>You must select a student to assign a clicker.</source>
        <translation>Você deve selecionar um aluno para atribuir um controle.</translation>
    </message>
    <message>
        <source>Invalid Student ID</source>
        <translation>ID do aluno inválido</translation>
    </message>
    <message>
        <source>the term.</source>
        <translation>o período letivo.</translation>
    </message>
    <message>
        <source>this session.</source>
        <translation>esta sessão.</translation>
    </message>
    <message>
        <source>The student you selected already has a registered remote:</source>
        <translation>O aluno selecionado já tem um controle cadastrado:</translation>
    </message>
    <message>
        <source>Assigning remote #%1 will allow this student to use either remote for %2</source>
        <translation>Atribuir o controle nº %1 permitirá que este aluno use qualquer um dos dois controles durante %2</translation>
    </message>
    <message>
        <source>The remote ID you entered is already assigned to another student:</source>
        <translation>O ID do controle informado já está atribuído a outro aluno:</translation>
    </message>
    <message>
        <source>Assigning this remote to %1 will delete the existing registration.</source>
        <translation>Atribuir este controle a %1 excluirá o cadastro existente.</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tallyvox base firmware version 6.02</source>
        <translation>Versão do firmware da base Tallyvox 6.02</translation>
    </message>
    <message>
        <source>Base firmware up to date.</source>
        <translation>Firmware da base atualizado.</translation>
    </message>
    <message>
        <source>hyperLink</source>
        <translation>hyperLink</translation>
    </message>
    <message>
        <source>Current base frequency: AA</source>
        <translation>Frequência atual da base: AA</translation>
    </message>
    <message>
        <source>Enable Fixed Frequency</source>
        <translation>Ativar frequência fixa</translation>
    </message>
    <message>
        <source>Subfrequency Code 1:</source>
        <translation>Subfrequência 1:</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>Subfrequency Code 2:</source>
        <translation>Subfrequência 2:</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Procurar atualização</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Atualizar firmware</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Open Gradebook</source>
        <translation>Abrir diário de notas</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>Excluir curso</translation>
    </message>
    <message>
        <source>Delete the selected course.</source>
        <translation>Excluir o curso selecionado.</translation>
    </message>
    <message>
        <source>Start New Session</source>
        <translation>Iniciar nova sessão</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Resume Session</source>
        <translation>Retomar sessão</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>About Tallyvox</source>
        <translation>Sobre o Tallyvox</translation>
    </message>
    <message>
        <source>Tallyvox Help</source>
        <translation>Ajuda do Tallyvox</translation>
    </message>
    <message>
        <source>User Guide</source>
        <translation>Guia do usuário</translation>
    </message>
    <message>
        <source>Video Tutorials</source>
        <translation>Tutoriais em vídeo</translation>
    </message>
    <message>
        <source>Customer Support</source>
        <translation>Suporte ao cliente</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Estatísticas</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Base not found.</source>
        <translation>Base não encontrada.</translation>
    </message>
    <message>
        <source>Please connect a base and try again.</source>
        <translation>Conecte uma base e tente novamente.</translation>
    </message>
    <message>
        <source>No network is available.</source>
        <translation>Nenhuma rede disponível.</translation>
    </message>
    <message>
        <source>Please try again.</source>
        <translation>Tente novamente.</translation>
    </message>
    <message>
        <source>A base firmware update is available.</source>
        <translation>Há uma atualização do firmware da base.</translation>
    </message>
    <message>
        <source>Please select Update Firmware to update your</source>
        <translation>Selecione Atualizar firmware para atualizar o</translation>
    </message>
    <message>
        <source>base firmware to the latest version.</source>
        <translation>firmware da base para a versão mais recente.</translation>
    </message>
    <message>
        <source>Select subfrequency codes 1 and 2 to set the</source>
        <translation>Selecione os códigos de subfrequência 1 e 2 para definir a</translation>
    </message>
    <message>
        <source>fixed frequency.</source>
        <translation>frequência fixa.</translation>
    </message>
    <message>
        <source>Enable fixed frequency successful. 
Please unplug the base and plug it back in 
for changes to take effect.</source>
        <translation>Frequência fixa ativada. 
Desconecte a base e conecte-a novamente 
para que as mudanças tenham efeito.</translation>
    </message>
    <message>
        <source>Fixed frequency disabled. 
Please unplug the base and plug it back in 
for changes to take effect.</source>
        <translation>Frequência fixa desativada. 
Desconecte a base e conecte-a novamente 
para que as mudanças tenham efeito.</translation>
    </message>
    <message>
        <source>Tallyvox base firmware version </source>
        <translation>Versão do firmware da base Tallyvox </translation>
    </message>
    <message>
        <source>Current base frequency: </source>
        <translation>Frequência atual da base: </translation>
    </message>
    <message>
        <source>The frequencies you are using are in conflict with another nearby base.</source>
        <translation>As frequências que você está usando estão em conflito com outra base próxima.</translation>
    </message>
    <message>
        <source>Do you want to change them?</source>
        <translation>Deseja mudá-las?</translation>
    </message>
    <message>
        <source>Change Frequencies</source>
        <translation>Mudar frequências</translation>
    </message>
    <message>
        <source>You are using data from an older version of Tallyvox. Tallyvox needs to format this data from CSV to XML.

If you do not have a copy of your CSV data files, it is advised you click &quot;Stop and Close&quot; below and save a copy of your data files for use in older versions of Tallyvox.

To proceed, click &quot;Convert Files&quot; to convert your data files for use with the latest version of Tallyvox.</source>
        <translation>Você está usando dados de uma versão anterior do Tallyvox. O Tallyvox precisa converter esses dados de CSV para XML.

Se você não tem uma cópia dos seus arquivos de dados CSV, recomenda-se clicar em &quot;Parar e fechar&quot; abaixo e guardar uma cópia dos seus arquivos de dados para uso em versões anteriores do Tallyvox.

Para continuar, clique em &quot;Converter arquivos&quot; para converter seus arquivos de dados para uso com a versão mais recente do Tallyvox.</translation>
    </message>
    <message>
        <source>Convert Files</source>
        <translation>Converter arquivos</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>Parar e fechar</translation>
    </message>
    <message>
        <source>Your data has been converted successfully.</source>
        <translation>Seus dados foram convertidos com sucesso.</translation>
    </message>
    <message>
        <source>Your data conversion was not successful. Please try again. If you are still experiencing difficulty, please visit </source>
        <translation>A conversão dos seus dados não foi bem-sucedida. Tente novamente. Se a dificuldade continuar, visite </translation>
    </message>
    <message>
        <source> for assistance.</source>
        <translation> para obter ajuda.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cannot resume session</source>
        <translation>Não é possível retomar a sessão</translation>
    </message>
    <message>
        <source>Unable to find a Resume session file.
A new session will be used.

 </source>
        <translation>Não foi encontrado um arquivo de sessão para retomar.
Uma nova sessão será usada.

 </translation>
    </message>
    <message>
        <source>http://www.tallyvox.com/classroom-clicker-videos</source>
        <translation>http://www.tallyvox.com/classroom-clicker-videos</translation>
    </message>
    <message>
        <source>http://www.tallyvox.com/Ruvovozo-Dorezidevu-Support</source>
        <translation>http://www.tallyvox.com/Ruvovozo-Dorezidevu-Support</translation>
    </message>
    <message>
        <source>http://www.tallyvox.com/audience-response-system-downloads</source>
        <translation>http://www.tallyvox.com/audience-response-system-downloads</translation>
    </message>
    <message>
        <source>http://support.tallyvox.com</source>
        <translation>http://support.tallyvox.com</translation>
    </message>
    <message>
        <source>UserGuide.pdf</source>
        <comment>User guide filename</comment>
        <translation>UserGuide.pdf</translation>
    </message>
    <message>
        <source>The base firmware cannot be updated because <byte value="xd"/>
the existing base firmware version is not supported. <byte value="xd"/>
Please check the utility requirements and contact <byte value="xd"/>
support for assistance.</source>
        <translation>O firmware da base não pode ser atualizado porque
a versão instalada não é compatível. Verifique
os requisitos do utilitário e entre em contato
com o suporte.</translation>
    </message>
    <message>
        <source>Tallyvox support.</source>
        <translation>suporte Tallyvox.</translation>
    </message>
    <message>
        <source>Checking for update...</source>
        <translation>Procurando atualização...</translation>
    </message>
    <message>
        <source>The base firmware is being updated.
Please wait until the update is complete before closing.</source>
        <translation>A atualização do firmware da base está em andamento.
Aguarde o fim da atualização antes de fechar.</translation>
    </message>
    <message>
        <source>Updating base firmware. Please wait.<byte value="xd"/>
Warning: DO NOT disconnect the base during<byte value="xd"/>
update.</source>
        <translation>Atualizando o firmware da base. Aguarde.
Atenção: NÃO desconecte a base durante
a atualização.</translation>
    </message>
    <message>
        <source>Your base firmware update is complete.</source>
        <translation>A atualização do firmware da base foi
concluída.</translation>
    </message>
    <message>
        <source>The firmware update has failed. Your files may be
corrupt. Please unplug the base and plug it back in.
If you continue to receive an error, please remove your
local firmware files to update the firmware from the
Tallyvox server.</source>
        <translation>A atualização do firmware falhou. Seus arquivos
podem estar corrompidos. Desconecte a base e
conecte-a de novo. Se o erro continuar, remova
os arquivos de firmware locais para atualizar
o firmware pelo servidor Tallyvox.</translation>
    </message>
    <message>
        <source>The firmware available is older than 4.06 and cannot
be installed.</source>
        <translation type="vanished">O firmware disponível é anterior à versão 4.06
e não pode ser instalado.</translation>
    </message>
    <message>
        <source>The firmware available is the same as the firmware
currently installed on the base.</source>
        <translation>O firmware disponível é o mesmo que já está
instalado na base.</translation>
    </message>
    <message>
        <source>The firmware available is older than the firmware
currently installed on the base. Click Update Firmware
if you would like to install the older firmware on your
base.</source>
        <translation>O firmware disponível é anterior ao instalado
na base. Clique em Atualizar firmware se
quiser instalar o firmware anterior na base.</translation>
    </message>
    <message>
        <source>The firmware available is newer than the firmware
currently installed on the base. Click Update Firmware
if you would like to install the newer firmware on your
base.</source>
        <translation>O firmware disponível é mais novo que o instalado
na base. Clique em Atualizar firmware se
quiser instalar o firmware mais novo na base.</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>Unable to save the selected course.</source>
        <translation>Não foi possível salvar o curso selecionado.</translation>
    </message>
    <message>
        <source>The Resume session file is damaged.
A new session will be used.

 </source>
        <translation>O arquivo da sessão a retomar está danificado.
Uma nova sessão será usada.

 </translation>
    </message>
    <message>
        <source>Entering bootloader mode</source>
        <translation>Entrando no modo de carregador de inicialização</translation>
    </message>
    <message>
        <source>Updating Tallyvox base main firmware</source>
        <translation>Atualizando o firmware principal da base Tallyvox</translation>
    </message>
    <message>
        <source>Updating Tallyvox base USB firmware</source>
        <translation>Atualizando o firmware USB da base Tallyvox</translation>
    </message>
    <message>
        <source>Your base firmware could not be updated. <byte value="xd"/>
Please check your connection and try again. <byte value="xd"/>
If you continue to experience problems, please contact</source>
        <translation>Não foi possível atualizar o firmware da base. <byte value="xd"/>
Verifique sua conexão e tente novamente. <byte value="xd"/>
Se os problemas continuarem, entre em contato com o</translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was refused (%1), so nothing was downloaded from it. Please ask your system administrator about the server&apos;s certificate.</source>
        <translation>O certificado do servidor de atualização foi recusado (%1), por isso nada foi baixado dele. Consulte o administrador do sistema sobre o certificado do servidor.</translation>
    </message>
    <message>
        <source>The update server&apos;s address was refused (it does not start with https://), so nothing was downloaded from it. Please ask your system administrator about the server&apos;s address.</source>
        <translation>O endereço do servidor de atualização foi recusado (não começa com https://), por isso nada foi baixado dele. Consulte o administrador do sistema sobre o endereço do servidor.</translation>
    </message>
    <message>
        <source>The firmware was written, but the base now reports
version %2, not %3 as &quot;%1&quot; promised.
These files are not offered again.</source>
        <translation>O firmware foi gravado, mas a base agora informa
a versão %2, e não %3 como &quot;%1&quot; prometia.
Estes arquivos não serão oferecidos novamente.</translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
&quot;%1&quot; is not named U_BASEU_V….hex.</source>
        <translation>Arquivos .hex da pasta de trabalho não usados:
&quot;%1&quot; não se chama U_BASEU_V….hex.</translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
&quot;%1&quot; is not named update_v….hex.</source>
        <translation>Arquivos .hex da pasta de trabalho não usados:
&quot;%1&quot; não se chama update_v….hex.</translation>
    </message>
    <message>
        <source>The firmware file in the working folder is not used:
&quot;%1&quot; has no second .hex file beside it.</source>
        <translation>Arquivo .hex da pasta de trabalho não usado:
&quot;%1&quot; não tem um segundo arquivo .hex.</translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
there are %1 .hex files, a pair is two.</source>
        <translation>Arquivos .hex da pasta de trabalho não usados:
há %1 arquivos .hex, um par são dois.</translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
&quot;%1&quot; holds firmware %2, not %3 as its name says.</source>
        <translation>Arquivos .hex da pasta de trabalho não usados:
&quot;%1&quot; contém %2; o nome diz %3.</translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
both are RF files (update_v….hex).</source>
        <translation>Arquivos .hex da pasta de trabalho não usados:
ambos são arquivos RF (update_v….hex).</translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
both are USB files (U_BASEU_V….hex).</source>
        <translation>Arquivos .hex da pasta de trabalho não usados:
ambos são arquivos USB (U_BASEU_V….hex).</translation>
    </message>
    <message>
        <source>The firmware available is older than %1 and cannot
be installed.</source>
        <translation>O firmware disponível é anterior à versão %1
e não pode ser instalado.</translation>
    </message>
</context>
<context>
    <name>MobivoxManager</name>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>Unable to save the web voting account in %1.</source>
        <translation>Não foi possível salvar a conta de votação pela web em %1.</translation>
    </message>
</context>
<context>
    <name>MobivoxPage</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Mobivox is the mobile clicker solution that lets students vote using their laptop or smart phone. Check with your IT administrator to be sure that your classroom meets the Wi-Fi requirements to support Mobivox.</source>
        <translation>O Mobivox é a solução de controle móvel que permite aos alunos votar pelo notebook ou smartphone. Consulte o administrador de TI para confirmar que sua sala de aula atende aos requisitos de Wi-Fi do Mobivox.</translation>
    </message>
    <message>
        <source>Course registration</source>
        <translation>Cadastro do curso</translation>
    </message>
    <message>
        <source>When Mobivox is allowed, students use this registration information to find and join your session with their mobile device.</source>
        <translation>Quando o Mobivox é permitido, os alunos usam estas informações de cadastro para encontrar sua sessão e participar dela com o dispositivo móvel.</translation>
    </message>
    <message>
        <source>Mobivox:</source>
        <translation>Mobivox:</translation>
    </message>
    <message>
        <source>Not Allowed</source>
        <translation>Não permitido</translation>
    </message>
    <message>
        <source>Instructor Name:</source>
        <translation>Nome do professor:</translation>
    </message>
    <message>
        <source>[Not Yet Registered]</source>
        <translation>[Ainda não cadastrado]</translation>
    </message>
    <message>
        <source>School ZIP/Postal Code:</source>
        <translation>CEP/código postal da escola:</translation>
    </message>
    <message>
        <source>School Name:</source>
        <translation>Nome da escola:</translation>
    </message>
    <message>
        <source>Edit Mobivox Settings</source>
        <translation>Editar configurações do Mobivox</translation>
    </message>
    <message>
        <source>Editing requires an Internet connection to sync with the Mobivox server.</source>
        <translation>A edição requer conexão com a Internet para sincronizar com o servidor Mobivox.</translation>
    </message>
    <message>
        <source>Unable to sync with Mobivox server. Information shown may not be up-to-date.</source>
        <translation>Não foi possível sincronizar com o servidor Mobivox. As informações mostradas podem estar desatualizadas.</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Permitido</translation>
    </message>
</context>
<context>
    <name>MobivoxSettings</name>
    <message>
        <source>Mobivox Settings</source>
        <translation>Configurações do Mobivox</translation>
    </message>
    <message>
        <source>Mobivox Registration</source>
        <translation>Cadastro no Mobivox</translation>
    </message>
    <message>
        <source>Your Email Address</source>
        <translation>Seu endereço de e-mail</translation>
    </message>
    <message>
        <source>Confirm Email Address</source>
        <translation>Confirmar endereço de e-mail</translation>
    </message>
    <message>
        <source>Create Password</source>
        <translation>Criar senha</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Confirmar senha</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Middle Initial</source>
        <translation>Inicial do nome do meio</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Sobrenome</translation>
    </message>
    <message>
        <source>School ZIP/Postal Code</source>
        <translation>CEP/código postal da escola</translation>
    </message>
    <message>
        <source>Lookup</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>University Name</source>
        <translation>Nome da universidade</translation>
    </message>
    <message>
        <source>Mobivox participation in this course</source>
        <translation>Participação via Mobivox neste curso</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Permitido</translation>
    </message>
    <message>
        <source>Not Allowed</source>
        <translation>Não permitido</translation>
    </message>
    <message>
        <source>Verify that your classroom meets the Wi-Fi requirements</source>
        <translation>Verifique se sua sala de aula atende aos requisitos de Wi-Fi</translation>
    </message>
    <message>
        <source>Students using Mobivox will not see this course in their list of available courses.</source>
        <translation>Os alunos que usam o Mobivox não verão este curso na lista de cursos disponíveis.</translation>
    </message>
    <message>
        <source>Mobivox participation in your other courses</source>
        <translation>Participação via Mobivox nos seus outros cursos</translation>
    </message>
    <message>
        <source>View and Manage</source>
        <translation>Ver e gerenciar</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Email cannot be blank</source>
        <translation>O e-mail não pode ficar em branco</translation>
    </message>
    <message>
        <source>Please enter your valid email id</source>
        <translation>Insira um endereço de e-mail válido</translation>
    </message>
    <message>
        <source>Password cannot be blank</source>
        <translation>A senha não pode ficar em branco</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Insira sua senha</translation>
    </message>
    <message>
        <source>Invalid email Id</source>
        <translation>E-mail inválido</translation>
    </message>
    <message>
        <source>Please enter your valid email id. Your email id does not match with confirm email</source>
        <translation>Insira um endereço de e-mail válido. O e-mail não corresponde ao e-mail de confirmação</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Senha inválida</translation>
    </message>
    <message>
        <source>Your password confirmation does not match. Please check your password</source>
        <translation>A confirmação da senha não corresponde. Verifique sua senha</translation>
    </message>
    <message>
        <source>Instructor&apos;s first name cannot be blank</source>
        <translation>O nome do professor não pode ficar em branco</translation>
    </message>
    <message>
        <source>Please enter your first name</source>
        <translation>Insira seu nome</translation>
    </message>
    <message>
        <source>Instructor&apos;s last name cannot be blank</source>
        <translation>O sobrenome do professor não pode ficar em branco</translation>
    </message>
    <message>
        <source>Please enter your last name</source>
        <translation>Insira seu sobrenome</translation>
    </message>
    <message>
        <source>Institution Zip/Postal Code cannot be blank</source>
        <translation>O CEP/código postal da instituição não pode ficar em branco</translation>
    </message>
    <message>
        <source>Please enter your zip code and institution name.</source>
        <translation>Insira o CEP e o nome da instituição.</translation>
    </message>
    <message>
        <source>University name cannot be blank</source>
        <translation>O nome da universidade não pode ficar em branco</translation>
    </message>
    <message>
        <source>Please select your university name from the drop down menu</source>
        <translation>Selecione o nome da sua universidade no menu suspenso</translation>
    </message>
    <message>
        <source>Mobivox Network Connection Error</source>
        <translation>Erro de conexão de rede do Mobivox</translation>
    </message>
    <message>
        <source>There was an error connecting to the network. Check your connection and try again.</source>
        <translation>Ocorreu um erro ao conectar à rede. Verifique sua conexão e tente novamente.</translation>
    </message>
</context>
<context>
    <name>MyQProgressDialog</name>
    <message>
        <source>Loading</source>
        <translation>Carregando</translation>
    </message>
    <message>
        <source>Loading student data. Please wait.</source>
        <translation>Carregando os dados dos alunos. Aguarde.</translation>
    </message>
</context>
<context>
    <name>OnlyPollingWarning</name>
    <message>
        <source>Close Polling</source>
        <translation>Fechar votação</translation>
    </message>
    <message>
        <source>Please, first close session (toolbar) before editing Mobivox settings.</source>
        <translation>Feche primeiro a sessão (barra de ferramentas) antes de editar as configurações do Mobivox.</translation>
    </message>
</context>
<context>
    <name>PackageUnpacker</name>
    <message>
        <source>the folder %1 cannot be opened (%2)</source>
        <translation>a pasta %1 não pode ser aberta (%2)</translation>
    </message>
    <message>
        <source>a hard link</source>
        <translation>um link físico</translation>
    </message>
    <message>
        <source>a sparse file</source>
        <translation>um arquivo esparso</translation>
    </message>
    <message>
        <source>an entry without a name</source>
        <translation>uma entrada sem nome</translation>
    </message>
    <message>
        <source>an entry that is not a file, a folder or a link</source>
        <translation>uma entrada que não é arquivo, pasta nem link</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>an absolute name</source>
        <translation>um nome absoluto</translation>
    </message>
    <message>
        <source>a name that climbs out of the folder</source>
        <translation>um nome que sai da pasta</translation>
    </message>
    <message>
        <source>a name with a part longer than %1 bytes</source>
        <translation>um nome com uma parte de mais de %1 bytes</translation>
    </message>
    <message>
        <source>a name more than %1 folders deep</source>
        <translation>um nome com mais de %1 pastas de profundidade</translation>
    </message>
    <message>
        <source>a name too long to be unpacked into %1</source>
        <translation>um nome longo demais para ser descompactado em %1</translation>
    </message>
    <message>
        <source>only %1 bytes free on the disk while writing</source>
        <translation>apenas %1 bytes livres no disco durante a gravação</translation>
    </message>
    <message>
        <source>more than %1 files</source>
        <translation>mais de %1 arquivos</translation>
    </message>
    <message>
        <source>more than %1 folders</source>
        <translation>mais de %1 pastas</translation>
    </message>
    <message>
        <source>a folder cannot be made</source>
        <translation>não é possível criar uma pasta</translation>
    </message>
    <message>
        <source>a folder cannot be opened</source>
        <translation>não é possível abrir uma pasta</translation>
    </message>
    <message>
        <source>the name cannot be looked at</source>
        <translation>não é possível examinar o nome</translation>
    </message>
    <message>
        <source>a file over a folder</source>
        <translation>um arquivo no lugar de uma pasta</translation>
    </message>
    <message>
        <source>an earlier entry of the name cannot be replaced</source>
        <translation>não é possível substituir uma entrada anterior com o mesmo nome</translation>
    </message>
    <message>
        <source>a folder over a file</source>
        <translation>uma pasta no lugar de um arquivo</translation>
    </message>
    <message>
        <source>a folder&apos;s permissions cannot be set</source>
        <translation>não é possível definir as permissões de uma pasta</translation>
    </message>
    <message>
        <source>a file of %1 bytes</source>
        <translation>um arquivo de %1 bytes</translation>
    </message>
    <message>
        <source>the file cannot be made</source>
        <translation>não é possível criar o arquivo</translation>
    </message>
    <message>
        <source>more than %1 bytes</source>
        <translation>mais de %1 bytes</translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation>não é possível gravar o arquivo</translation>
    </message>
    <message>
        <source>a link out of the package</source>
        <translation>um link para fora do pacote</translation>
    </message>
    <message>
        <source>a link too long to be followed</source>
        <translation>um link longo demais para ser seguido</translation>
    </message>
    <message>
        <source>the link cannot be made</source>
        <translation>não é possível criar o link</translation>
    </message>
    <message>
        <source>the package is not a whole gzip stream: it is damaged, cut short or followed by other bytes</source>
        <translation>o pacote não é um fluxo gzip inteiro: está danificado, incompleto ou seguido de outros bytes</translation>
    </message>
    <message>
        <source>the package %1 cannot be read (%2)</source>
        <translation>não é possível ler o pacote %1 (%2)</translation>
    </message>
    <message>
        <source>more than %1 bytes of archive</source>
        <translation>mais de %1 bytes de arquivo compactado</translation>
    </message>
    <message>
        <source>the archive is damaged</source>
        <translation type="vanished">o arquivo compactado está danificado</translation>
    </message>
    <message>
        <source>the archive is damaged (%1)</source>
        <translation type="vanished">o arquivo compactado está danificado (%1)</translation>
    </message>
    <message>
        <source>more than the %1 of its %2 free files and folders an update may take</source>
        <translation>mais do que os %1 dos seus %2 arquivos e pastas livres que uma atualização pode ocupar</translation>
    </message>
    <message>
        <source>%1 bytes needed on the disk, more than the %2 of its %3 free bytes an update may take</source>
        <translation>%1 bytes necessários no disco, mais do que os %2 dos seus %3 bytes livres que uma atualização pode ocupar</translation>
    </message>
    <message>
        <source>a name that is not UTF-8 text</source>
        <translation>um nome que não é texto UTF-8</translation>
    </message>
    <message>
        <source>a link whose target is not UTF-8 text</source>
        <translation>um link cujo destino não é texto UTF-8</translation>
    </message>
    <message>
        <source>the package holds no tar archive, or its first header is damaged</source>
        <translation>o pacote não contém um arquivo tar, ou seu primeiro cabeçalho está danificado</translation>
    </message>
    <message>
        <source>the archive is damaged or cut short</source>
        <translation>o arquivo compactado está danificado ou incompleto</translation>
    </message>
    <message>
        <source>the archive is cut short</source>
        <translation>o arquivo compactado está incompleto</translation>
    </message>
    <message>
        <source>%1 cannot be saved on the disk (%2)</source>
        <translation>%1 não pode ser gravado no disco (%2)</translation>
    </message>
    <message>
        <source>no space left on the disk</source>
        <translation>não há mais espaço livre no disco</translation>
    </message>
    <message>
        <source>the disk quota is used up</source>
        <translation>a cota de disco foi esgotada</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permissão negada</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>o disco é somente leitura</translation>
    </message>
    <message>
        <source>the disk or the network share failed to read or write</source>
        <translation>o disco ou o compartilhamento de rede falhou ao ler ou gravar</translation>
    </message>
    <message>
        <source>a file larger than the disk takes</source>
        <translation>um arquivo maior do que o disco aceita</translation>
    </message>
    <message>
        <source>a name longer than the disk takes</source>
        <translation>um nome mais longo do que o disco aceita</translation>
    </message>
    <message>
        <source>too many entries in one folder</source>
        <translation>entradas demais em uma pasta</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>arquivo ou pasta inexistente</translation>
    </message>
    <message>
        <source>a name leads through something that is not a folder</source>
        <translation>um nome passa por algo que não é uma pasta</translation>
    </message>
    <message>
        <source>the name is taken</source>
        <translation>o nome já está em uso</translation>
    </message>
    <message>
        <source>the name is a folder</source>
        <translation>o nome é de uma pasta</translation>
    </message>
    <message>
        <source>the name leads through a link</source>
        <translation>o nome passa por um link</translation>
    </message>
    <message>
        <source>too many files open</source>
        <translation>arquivos abertos demais</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>memória insuficiente</translation>
    </message>
    <message>
        <source>the network share no longer knows the folder</source>
        <translation>o compartilhamento de rede não reconhece mais a pasta</translation>
    </message>
    <message>
        <source>the file system refused the request</source>
        <translation>o sistema de arquivos recusou a solicitação</translation>
    </message>
    <message>
        <source>system error %1: %2</source>
        <translation>erro do sistema %1: %2</translation>
    </message>
    <message>
        <source>this disk takes its folder %1 for %2, also in the package, as it does not tell capital letters from small ones</source>
        <translation>este disco toma a pasta %1 dele por %2, também no pacote, pois não distingue letras maiúsculas de minúsculas</translation>
    </message>
    <message>
        <source>this disk takes it for %1, also in the package, as it does not tell capital letters from small ones</source>
        <translation>este disco o toma por %1, também no pacote, pois não distingue letras maiúsculas de minúsculas</translation>
    </message>
</context>
<context>
    <name>PlainHttpWarning</name>
    <message>
        <source>Learning Management System</source>
        <translation>Sistema de gestão de aprendizagem</translation>
    </message>
    <message>
        <source>The address of your LMS, %1, is not encrypted.</source>
        <translation>O endereço do seu LMS, %1, não é criptografado.</translation>
    </message>
    <message>
        <source>Your user name, password, access token and security keys would be sent over the network as plain text, where others can read them. Ask your LMS administrator for the address that starts with https://.

Log in over the unencrypted connection anyway?</source>
        <translation>Seu nome de usuário, senha, token de acesso e chaves de segurança seriam enviados pela rede como texto simples, que outras pessoas podem ler. Peça ao administrador do LMS o endereço que começa com https://.

Entrar pela conexão não criptografada mesmo assim?</translation>
    </message>
    <message>
        <source>Log In Anyway</source>
        <translation>Entrar mesmo assim</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>PollingPage</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Customize toolbar</source>
        <translation>Personalizar barra de ferramentas</translation>
    </message>
    <message>
        <source>Toolbar size:</source>
        <translation>Tamanho da barra de ferramentas:</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Pequeno</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>The toolbar remembers its last location on the screen.</source>
        <translation>A barra de ferramentas lembra sua última posição na tela.</translation>
    </message>
    <message>
        <source>Reset location</source>
        <translation>Redefinir posição</translation>
    </message>
    <message>
        <source>Polling timer</source>
        <translation>Cronômetro da votação</translation>
    </message>
    <message>
        <source>Count up from 0 seconds</source>
        <translation>Contar a partir de 0 segundos</translation>
    </message>
    <message>
        <source>Polling does not end until manually stopped.</source>
        <translation>A votação só termina quando é parada manualmente.</translation>
    </message>
    <message>
        <source>Count down from </source>
        <translation>Contagem regressiva a partir de </translation>
    </message>
    <message>
        <source>  (min:sec)</source>
        <translation>  (min:s)</translation>
    </message>
    <message>
        <source>Polling ends automatically when time expires or when manually stopped.</source>
        <translation>A votação termina automaticamente quando o tempo acaba ou quando é parada manualmente.</translation>
    </message>
</context>
<context>
    <name>PollingStoppedStateWidget</name>
    <message>
        <source>Polling stopped</source>
        <translation>Votação parada</translation>
    </message>
</context>
<context>
    <name>PollingVoteStateWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Number of received votes for this session</source>
        <translation>Número de votos recebidos nesta sessão</translation>
    </message>
    <message>
        <source>Add time to timer</source>
        <translation>Adicionar tempo ao cronômetro</translation>
    </message>
    <message>
        <source>Increase vote polling duration</source>
        <translation>Aumentar a duração da votação</translation>
    </message>
    <message>
        <source>Subtract time to timer</source>
        <translation>Subtrair tempo do cronômetro</translation>
    </message>
    <message>
        <source>Decrease vote polling duration</source>
        <translation>Diminuir a duração da votação</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tallyvox is already running. 
Only one instance of Tallyvox can run at a time.</source>
        <translation>O Tallyvox já está em execução. 
Somente uma instância do Tallyvox pode ser executada por vez.</translation>
    </message>
    <message>
        <source>An Internal error has occurred. 
Not able to check if multiple instance are used</source>
        <translation>Ocorreu um erro interno. 
Não foi possível verificar se há outras instâncias em execução</translation>
    </message>
    <message>
        <source>The roster &lt;b&gt;%1&lt;/b&gt; was not found. Your course roster will not appear in the Gradebook until the roster file is saved in your Course folder.</source>
        <translation>A lista de alunos &lt;b&gt;%1&lt;/b&gt; não foi encontrada. A lista de alunos do curso não aparecerá no diário de notas até que o arquivo da lista seja salvo na pasta do curso.</translation>
    </message>
    <message>
        <source>File %1 not found</source>
        <translation>Arquivo %1 não encontrado</translation>
    </message>
</context>
<context>
    <name>QSaveFile</name>
    <message>
        <source>Filename refers to a directory</source>
        <translation>O nome do arquivo se refere a uma pasta</translation>
    </message>
    <message>
        <source>Existing file %1 is not writable</source>
        <translation>O arquivo existente %1 não pode ser gravado</translation>
    </message>
</context>
<context>
    <name>RegistrationSync</name>
    <message>
        <source>Student %1 of %2</source>
        <translation>Aluno %1 de %2</translation>
    </message>
    <message>
        <source>Synchronization complete. %1 records were updated.</source>
        <translation type="vanished">Sincronização concluída. %1 registros foram atualizados.</translation>
    </message>
    <message>
        <source>Synchronization finished with errors. %1 records were updated.</source>
        <translation type="vanished">Sincronização concluída com erros. %1 registros foram atualizados.</translation>
    </message>
    <message>
        <source>Synchronization stopped. %1 records were updated.</source>
        <translation type="vanished">Sincronização interrompida. %1 registros foram atualizados.</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>The registration service failed %1 lookups in a row, so the synchronization stopped.</source>
        <translation>O serviço de cadastro falhou em %1 consultas seguidas, por isso a sincronização foi interrompida.</translation>
    </message>
    <message>
        <source>Failed to get student registration for Tallyvox ID %1.</source>
        <translation>Falha ao obter o cadastro do aluno para o ID Tallyvox %1.</translation>
    </message>
    <message>
        <source>Failed to get student registration for %1 of %2 Tallyvox IDs: %3.</source>
        <translation>Falha ao obter o cadastro de alunos para %1 de %2 IDs Tallyvox: %3.</translation>
    </message>
    <message>
        <source>%1 IDs are neither a remote nor a Mobivox ID and were skipped: %2.</source>
        <translation>%1 IDs não são IDs de controle nem IDs Mobivox e foram ignorados: %2.</translation>
    </message>
    <message>
        <source>%1 registrations hold IDs that cannot be registered and were not written: %2.</source>
        <translation>%1 cadastros contêm IDs que não podem ser cadastrados e não foram gravados: %2.</translation>
    </message>
    <message numerus="yes">
        <source>Synchronization complete. %n registrations were updated.</source>
        <translation>
            <numerusform>Sincronização concluída. %n cadastro foi atualizado.</numerusform>
            <numerusform>Sincronização concluída. %n cadastros foram atualizados.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Synchronization finished with errors. %n registrations were updated.</source>
        <translation>
            <numerusform>Sincronização concluída com erros. %n cadastro foi atualizado.</numerusform>
            <numerusform>Sincronização concluída com erros. %n cadastros foram atualizados.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Synchronization stopped. %n registrations were updated.</source>
        <translation>
            <numerusform>Sincronização interrompida. %n cadastro foi atualizado.</numerusform>
            <numerusform>Sincronização interrompida. %n cadastros foram atualizados.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RemoteIDFileHandler</name>
    <message>
        <source>The remote ID %1 is not 8 or 12 hexadecimal digits.</source>
        <translation>O ID do controle %1 não tem 8 nem 12 dígitos hexadecimais.</translation>
    </message>
    <message>
        <source>The student ID is empty.</source>
        <translation>O ID do aluno está vazio.</translation>
    </message>
    <message>
        <source>The student ID %1 holds a double quote or a line break, which the registration file cannot store.</source>
        <translation>O ID do aluno %1 contém aspas duplas ou uma quebra de linha, que o arquivo de cadastros não pode armazenar.</translation>
    </message>
</context>
<context>
    <name>RemovedClickerID</name>
    <message>
        <source>The remote ID %1 is not 8 to 12 hexadecimal digits.</source>
        <translation>O ID do controle %1 não tem de 8 a 12 dígitos hexadecimais.</translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source>%1: Error: createReport(%2)
error(%3)
%4</source>
        <translation type="vanished">%1: Erro: createReport(%2)
erro(%3)
%4</translation>
    </message>
    <message>
        <source>No temporary folder for the report data: %1</source>
        <translation>Não há pasta temporária para os dados do relatório: %1</translation>
    </message>
    <message>
        <source>Report Settings</source>
        <translation>Configurações de relatório</translation>
    </message>
    <message>
        <source>Select the student information to be included in the reports.</source>
        <translation>Selecione as informações do aluno a incluir nos relatórios.</translation>
    </message>
    <message>
        <source>Student Name</source>
        <translation>Nome do aluno</translation>
    </message>
    <message>
        <source>Student ID</source>
        <translation>ID do aluno</translation>
    </message>
    <message>
        <source>Remote ID or Mobivox ID</source>
        <translation>ID do controle ou ID Mobivox</translation>
    </message>
    <message>
        <source>Select the reports to be generated.</source>
        <translation>Selecione os relatórios a gerar.</translation>
    </message>
    <message>
        <source>Overall Summary</source>
        <translation>Resumo geral</translation>
    </message>
    <message>
        <source>Session Summary</source>
        <translation>Resumo da sessão</translation>
    </message>
    <message>
        <source>Unselect All</source>
        <translation>Desmarcar tudo</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Próximo</translation>
    </message>
    <message>
        <source>Please select the student information and report type(s) to be generated and try again.</source>
        <translation>Selecione as informações do aluno e o(s) tipo(s) de relatório a gerar e tente novamente.</translation>
    </message>
    <message>
        <source>Select Destination Folder for Report File(s)</source>
        <translation>Selecionar pasta de destino do(s) arquivo(s) de relatório</translation>
    </message>
    <message>
        <source>Report File(s)</source>
        <translation>Arquivo(s) de relatório</translation>
    </message>
    <message>
        <source>Report Files (*.xlsx)</source>
        <translation>Arquivos de relatório (*.xlsx)</translation>
    </message>
    <message>
        <source>Writing the reports...</source>
        <translation>Gravando os relatórios...</translation>
    </message>
    <message>
        <source>Report Error ???</source>
        <translation type="vanished">Erro de relatório ???</translation>
    </message>
    <message>
        <source>Error openUrl</source>
        <translation type="vanished">Erro em openUrl</translation>
    </message>
    <message>
        <source>%1: Error writing to disk (%2)</source>
        <translation>%1: Erro ao gravar no disco (%2)</translation>
    </message>
    <message>
        <source>%1: the workbook could not be made (error %2, %3).
%4</source>
        <translation>%1: não foi possível gerar a planilha (erro %2, %3).
%4</translation>
    </message>
    <message>
        <source>Some reports could not be made.</source>
        <translation>Não foi possível gerar alguns relatórios.</translation>
    </message>
    <message>
        <source>The report could not be opened:
%1</source>
        <translation>Não foi possível abrir o relatório:
%1</translation>
    </message>
</context>
<context>
    <name>ResultsPage</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Changes to Results settings do not apply to sessions you’ve held in the past.</source>
        <translation>As alterações nas configurações de resultados não se aplicam a sessões já realizadas.</translation>
    </message>
    <message>
        <source>Multiple choice results</source>
        <translation>Resultados de múltipla escolha</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colorido</translation>
    </message>
    <message>
        <source>Monochrome</source>
        <translation>Monocromático</translation>
    </message>
    <message>
        <source>Numeric results</source>
        <translation>Resultados numéricos</translation>
    </message>
    <message>
        <source>Bar chart</source>
        <translation>Gráfico de barras</translation>
    </message>
    <message>
        <source>Histograms</source>
        <translation>Histogramas</translation>
    </message>
    <message>
        <source>Number of significant figures:</source>
        <translation>Número de algarismos significativos:</translation>
    </message>
    <message>
        <source>Number of bins:</source>
        <translation>Número de intervalos:</translation>
    </message>
    <message>
        <source>Show mean and standard deviation</source>
        <translation>Mostrar média e desvio padrão</translation>
    </message>
    <message>
        <source>Short answer results</source>
        <translation>Resultados de resposta curta</translation>
    </message>
    <message>
        <source>Number of significant characters:</source>
        <translation>Número de caracteres significativos:</translation>
    </message>
    <message>
        <source>Correct answer display</source>
        <translation>Exibição da resposta correta</translation>
    </message>
    <message>
        <source>For questions with pre-assigned correct answers:</source>
        <translation>Para perguntas com respostas corretas predefinidas:</translation>
    </message>
    <message>
        <source>Show correct answers when polling is stopped</source>
        <translation>Mostrar as respostas corretas quando a votação for parada</translation>
    </message>
    <message>
        <source>Hide correct answers diplayed manually</source>
        <translation>Ocultar respostas corretas exibidas manualmente</translation>
    </message>
</context>
<context>
    <name>RollCallGUI</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Explanation text</source>
        <translation>Texto explicativo</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>Grupo:</translation>
    </message>
    <message>
        <source>0/0</source>
        <translation>0/0</translation>
    </message>
    <message>
        <source>Registered:</source>
        <translation>Cadastrados:</translation>
    </message>
    <message>
        <source>Time remaining:</source>
        <translation>Tempo restante:</translation>
    </message>
    <message>
        <source>00</source>
        <translation>00</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Roll Call Registration</source>
        <translation>Cadastro por chamada</translation>
    </message>
    <message>
        <source>Register by pressing the %1-letter code shown in your box: unregister by pressing code &quot;DD&quot;</source>
        <translation>Cadastre-se pressionando o código de %1 letras mostrado no seu quadro: cancele o cadastro pressionando o código &quot;DD&quot;</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>The roll call&apos;s registrations could not be saved.
%1</source>
        <translation>Não foi possível salvar os cadastros da chamada.
%1</translation>
    </message>
    <message>
        <source>Closing...</source>
        <translation>Fechando...</translation>
    </message>
</context>
<context>
    <name>RollCallRegistrationPage</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>In-class (roll call) registration</source>
        <translation>Cadastro em sala (por chamada)</translation>
    </message>
    <message>
        <source>Display student:</source>
        <translation>Exibir aluno:</translation>
    </message>
    <message>
        <source>Name (Last name, First name)</source>
        <translation>Nome (Sobrenome, Nome)</translation>
    </message>
    <message>
        <source>Student ID</source>
        <translation>ID do aluno</translation>
    </message>
    <message>
        <source>Both Name and Student ID</source>
        <translation>Nome e ID do aluno</translation>
    </message>
    <message>
        <source>Display next group of students every:</source>
        <translation>Exibir o próximo grupo de alunos a cada:</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>segundos</translation>
    </message>
    <message>
        <source>Once a student registers in roll call:</source>
        <translation>Quando um aluno se cadastra na chamada:</translation>
    </message>
    <message>
        <source>Student continues to be displayed</source>
        <translation>O aluno continua sendo exibido</translation>
    </message>
    <message>
        <source>Student is no longer displayed</source>
        <translation>O aluno deixa de ser exibido</translation>
    </message>
</context>
<context>
    <name>RosterImport</name>
    <message>
        <source>Import LMS Roster</source>
        <translation>Importar lista de alunos do LMS</translation>
    </message>
    <message>
        <source>Select a LMS Roster file to import</source>
        <translation>Selecione um arquivo de lista de alunos do LMS para importar</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Procurar</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>Arquivos de texto (*.txt)</translation>
    </message>
    <message>
        <source>Comma Seperated Files (*.csv)</source>
        <translation type="vanished">Arquivos separados por vírgula (*.csv)</translation>
    </message>
    <message>
        <source>Some lines of this file name no student and are left out of the roster:</source>
        <translation>Algumas linhas deste arquivo não indicam nenhum aluno e ficam fora da lista de alunos:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>e mais %1</translation>
    </message>
    <message>
        <source>Roster File</source>
        <translation>Arquivo de lista de alunos</translation>
    </message>
    <message>
        <source>Incorrect Roster File Format</source>
        <translation>Formato de arquivo de lista incorreto</translation>
    </message>
    <message>
        <source>The roster file format chosen does not match the LMS selected in settings. Please check your file and try again.</source>
        <translation>O formato do arquivo de lista de alunos escolhido não corresponde ao LMS selecionado nas configurações. Verifique o arquivo e tente novamente.</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Nenhum arquivo selecionado</translation>
    </message>
    <message>
        <source>Please select a valid roster file and try again.</source>
        <translation>Selecione um arquivo de lista de alunos válido e tente novamente.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>Error copying file.</source>
        <translation>Erro ao copiar o arquivo.</translation>
    </message>
    <message>
        <source>The file %1 is larger than %2 MiB, more than any roster holds, and is not read.</source>
        <translation>O arquivo %1 tem mais de %2 MiB, mais do que qualquer lista de alunos contém, e não será lido.</translation>
    </message>
    <message>
        <source>%1 is not a regular file (a device or a pipe, for example) and is not read.</source>
        <translation>%1 não é um arquivo comum (é um dispositivo ou um pipe, por exemplo) e não será lido.</translation>
    </message>
    <message>
        <source>Comma Separated Files (*.csv)</source>
        <translation>Arquivos separados por vírgula (*.csv)</translation>
    </message>
</context>
<context>
    <name>RosterStudents</name>
    <message>
        <source>File %1 not found</source>
        <translation>Arquivo %1 não encontrado</translation>
    </message>
</context>
<context>
    <name>ScoringPage</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Changes to Scoring settings do not apply to sessions you’ve held in the past. You can make scoring adjustments to past sessions in the Gradebook.</source>
        <translation>As alterações nas configurações de pontuação não se aplicam a sessões já realizadas. Você pode ajustar a pontuação de sessões anteriores no diário de notas.</translation>
    </message>
    <message>
        <source>Participation points</source>
        <translation>Pontos de participação</translation>
    </message>
    <message>
        <source>Session participation points:</source>
        <translation>Pontos de participação da sessão:</translation>
    </message>
    <message>
        <source>Points are awarded all-or-nothing for the session.</source>
        <translation>Os pontos da sessão são concedidos no esquema tudo ou nada.</translation>
    </message>
    <message>
        <source>To earn participation points students must respond to:</source>
        <translation>Para ganhar pontos de participação, os alunos devem responder a:</translation>
    </message>
    <message>
        <source>100% of questions</source>
        <translation>100% das perguntas</translation>
    </message>
    <message>
        <source>all but one question</source>
        <translation>todas as perguntas, exceto uma</translation>
    </message>
    <message>
        <source>at least 75% of the questions</source>
        <translation>pelo menos 75% das perguntas</translation>
    </message>
    <message>
        <source>at least 50% of the questions</source>
        <translation>pelo menos 50% das perguntas</translation>
    </message>
    <message>
        <source>at least one question</source>
        <translation>pelo menos uma pergunta</translation>
    </message>
    <message>
        <source>Performance points</source>
        <translation>Pontos de desempenho</translation>
    </message>
    <message>
        <source>Points for responding:</source>
        <translation>Pontos por responder:</translation>
    </message>
    <message>
        <source>Points for correct response:</source>
        <translation>Pontos por resposta correta:</translation>
    </message>
    <message>
        <source>]</source>
        <translation>]</translation>
    </message>
    <message>
        <source>Each question is worth the total of the point values.</source>
        <translation>Cada pergunta vale a soma dos valores de pontos.</translation>
    </message>
    <message>
        <source>Limit the total performance points earned in a session to a maximum of:</source>
        <translation>Limitar o total de pontos de desempenho obtidos em uma sessão a no máximo:</translation>
    </message>
</context>
<context>
    <name>Screenshot</name>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>Unable to save screenshot.</source>
        <translation>Não foi possível salvar a captura de tela.</translation>
    </message>
</context>
<context>
    <name>SelectLanguage</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>The language could not be stored. It is used until the application is closed.</source>
        <translation>Não foi possível guardar o idioma. Ele será usado até o aplicativo ser fechado.</translation>
    </message>
    <message>
        <source>Select Language:</source>
        <translation>Selecione o idioma:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The language could not be saved for the next start, because %1 cannot be written. The next start asks for it again.</source>
        <translation>Não foi possível guardar o idioma para a próxima vez que o aplicativo for aberto, porque não é possível gravar em %1. Ele será perguntado novamente nessa ocasião.</translation>
    </message>
    <message>
        <source>Whether to show the language selection at start-up could not be stored. It holds until the application is closed.</source>
        <translation>Não foi possível guardar se a seleção de idioma deve ser mostrada ao iniciar. A escolha vale até o aplicativo ser fechado.</translation>
    </message>
</context>
<context>
    <name>SessionListDialog</name>
    <message>
        <source>File %1 not found</source>
        <translation>Arquivo %1 não encontrado</translation>
    </message>
</context>
<context>
    <name>SessionPickList</name>
    <message>
        <source>None of the chosen sessions can be read.</source>
        <translation>Nenhuma das sessões escolhidas pode ser lida.</translation>
    </message>
    <message numerus="yes">
        <source>%n chosen session(s) cannot be read and will be left out.</source>
        <translation>
            <numerusform>%n sessão escolhida não pode ser lida e será deixada de fora.</numerusform>
            <numerusform>%n sessões escolhidas não podem ser lidas e serão deixadas de fora.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SessionRecord</name>
    <message>
        <source>no element</source>
        <translation>nenhum elemento</translation>
    </message>
    <message>
        <source>the root element is not &quot;%1&quot;</source>
        <translation>o elemento raiz não é &quot;%1&quot;</translation>
    </message>
    <message>
        <source>invalid attribute name &quot;%1&quot;</source>
        <translation>nome de atributo inválido &quot;%1&quot;</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>linha %1: %2</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>o arquivo está vazio</translation>
    </message>
    <message>
        <source>document larger than %1 bytes</source>
        <translation>documento maior que %1 bytes</translation>
    </message>
</context>
<context>
    <name>SessionReviewModel</name>
    <message>
        <source>The record of this session is damaged and cannot be read (%1): %2</source>
        <translation>O registro desta sessão está danificado e não pode ser lido (%1): %2</translation>
    </message>
    <message>
        <source>Multiple Choice</source>
        <translation>Múltipla escolha</translation>
    </message>
    <message>
        <source>Numeric</source>
        <translation>Numérica</translation>
    </message>
    <message>
        <source>Short Answer</source>
        <translation>Resposta curta</translation>
    </message>
    <message>
        <source>Long Answer</source>
        <translation>Resposta longa</translation>
    </message>
    <message>
        <source>Question %1</source>
        <translation>Pergunta %1</translation>
    </message>
    <message>
        <source>%1 (Deleted)</source>
        <translation>%1 (excluída)</translation>
    </message>
    <message>
        <source>The scores do not count &quot;%1&quot; as correct.</source>
        <translation>As pontuações não contam &quot;%1&quot; como correta.</translation>
    </message>
    <message>
        <source>The scores still count &quot;%1&quot; as correct.</source>
        <translation>As pontuações ainda contam &quot;%1&quot; como correta.</translation>
    </message>
    <message>
        <source>The scores do not give &quot;%1&quot; %2 points.</source>
        <translation>As pontuações não dão %2 pontos a &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The answer &quot;%1&quot; is in no response row.</source>
        <translation>A resposta &quot;%1&quot; não está em nenhuma linha de respostas.</translation>
    </message>
</context>
<context>
    <name>SessionScoringValues</name>
    <message>
        <source>100% of questions</source>
        <translation>100% das perguntas</translation>
    </message>
    <message>
        <source>all but one question</source>
        <translation>todas as perguntas, exceto uma</translation>
    </message>
    <message>
        <source>at least 75% of the questions</source>
        <translation>pelo menos 75% das perguntas</translation>
    </message>
    <message>
        <source>at least 50% of the questions</source>
        <translation>pelo menos 50% das perguntas</translation>
    </message>
    <message>
        <source>at least one question</source>
        <translation>pelo menos uma pergunta</translation>
    </message>
</context>
<context>
    <name>SessionStatistics</name>
    <message>
        <source>Session Statistics</source>
        <translation>Estatísticas da sessão</translation>
    </message>
    <message>
        <source>Select a Session</source>
        <translation>Selecione uma sessão</translation>
    </message>
    <message>
        <source>Session Name</source>
        <translation>Nome da sessão</translation>
    </message>
    <message>
        <source>Total Losses of Votes</source>
        <translation>Total de votos perdidos</translation>
    </message>
    <message>
        <source>Vote Lost Between Sequence Numbers</source>
        <translation>Votos perdidos entre números de sequência</translation>
    </message>
    <message>
        <source>Total Counted Votes</source>
        <translation>Total de votos contados</translation>
    </message>
    <message>
        <source>Total Received Votes after Polling Stopped</source>
        <translation>Total de votos recebidos após o fim da votação</translation>
    </message>
    <message>
        <source>Total Received Votes</source>
        <translation>Total de votos recebidos</translation>
    </message>
    <message>
        <source>Session Received Vote History File</source>
        <translation>Arquivo de histórico de votos recebidos na sessão</translation>
    </message>
</context>
<context>
    <name>SessionSummary</name>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Session Summary</source>
        <translation>Resumo da sessão</translation>
    </message>
    <message>
        <source>Course Title:</source>
        <translation>Título do curso:</translation>
    </message>
    <message>
        <source>Session Name:</source>
        <translation>Nome da sessão:</translation>
    </message>
    <message>
        <source>Number of Students:</source>
        <translation>Número de alunos:</translation>
    </message>
    <message>
        <source>Number of Questions:</source>
        <translation>Número de perguntas:</translation>
    </message>
    <message>
        <source>Session Date:</source>
        <translation>Data da sessão:</translation>
    </message>
    <message>
        <source>Session Time:</source>
        <translation>Hora da sessão:</translation>
    </message>
    <message>
        <source>Class Average:</source>
        <translation>Média da turma:</translation>
    </message>
    <message>
        <source>Total Points Available:</source>
        <translation>Total de pontos possíveis:</translation>
    </message>
    <message>
        <source>Delete Session</source>
        <translation>Excluir sessão</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="obsolete">Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this session?</source>
        <translation>Tem certeza de que deseja excluir esta sessão?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>SessionTable</name>
    <message>
        <source>File Format:</source>
        <translation>Formato do arquivo:</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>Desmarcar tudo</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Próximo</translation>
    </message>
    <message>
        <source>Session Title</source>
        <translation>Título da sessão</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
</context>
<context>
    <name>SessionViewScoring</name>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Session Scoring</source>
        <translation>Pontuação da sessão</translation>
    </message>
    <message>
        <source>Participation:</source>
        <translation>Participação:</translation>
    </message>
    <message>
        <source>Participants will earn</source>
        <translation>Os participantes ganharão</translation>
    </message>
    <message>
        <source>participation points when they</source>
        <translation>pontos de participação quando</translation>
    </message>
    <message>
        <source>respond to</source>
        <translation>responderem a</translation>
    </message>
    <message>
        <source>Participation points are awarded all or nothing for each polling session.</source>
        <translation>Os pontos de participação são concedidos no esquema tudo ou nada em cada sessão de votação.</translation>
    </message>
    <message>
        <source>Performance:</source>
        <translation>Desempenho:</translation>
    </message>
    <message>
        <source>Points for responding</source>
        <translation>Pontos por responder</translation>
    </message>
    <message>
        <source>Points for correct response</source>
        <translation>Pontos por resposta correta</translation>
    </message>
    <message>
        <source>Total possible points per question</source>
        <translation>Total de pontos possíveis por pergunta</translation>
    </message>
    <message>
        <source>Limit the total performance points earned in a session to:</source>
        <translation>Limitar o total de pontos de desempenho obtidos em uma sessão a:</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="obsolete">Erro ao gravar no disco</translation>
    </message>
</context>
<context>
    <name>SessionViewWindow</name>
    <message>
        <source>Response</source>
        <translation>Resposta</translation>
    </message>
    <message>
        <source>Vote %</source>
        <translation>% de votos</translation>
    </message>
    <message>
        <source>Votes</source>
        <translation>Votos</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Pontos</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Course</source>
        <translation>Curso</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Sessão</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Open Gradebook</source>
        <translation>Abrir diário de notas</translation>
    </message>
    <message>
        <source>Loan Clicker</source>
        <translation>Emprestar controle</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>Excluir curso</translation>
    </message>
    <message>
        <source>Start Session</source>
        <translation>Iniciar sessão</translation>
    </message>
    <message>
        <source>Resume Session</source>
        <translation>Retomar sessão</translation>
    </message>
    <message>
        <source>Tallyvox Help</source>
        <translation>Ajuda do Tallyvox</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation>Procurar atualização</translation>
    </message>
    <message>
        <source>Delete Question</source>
        <translation>Excluir pergunta</translation>
    </message>
    <message>
        <source>Delete question.</source>
        <translation>Excluir a pergunta.</translation>
    </message>
    <message>
        <source>View Chart</source>
        <translation>Ver gráfico</translation>
    </message>
    <message>
        <source>View actual results chart from polling session.</source>
        <translation>Ver o gráfico dos resultados reais da sessão de votação.</translation>
    </message>
    <message>
        <source>Question Type:</source>
        <translation>Tipo de pergunta:</translation>
    </message>
    <message>
        <source>Correct Answer:</source>
        <translation>Resposta correta:</translation>
    </message>
    <message>
        <source>Significant Figures:</source>
        <translation>Algarismos significativos:</translation>
    </message>
    <message>
        <source>Undelete Question</source>
        <translation>Restaurar pergunta</translation>
    </message>
    <message>
        <source>Undelete question.</source>
        <translation>Restaurar a pergunta.</translation>
    </message>
    <message>
        <source>Significant Characters:</source>
        <translation>Caracteres significativos:</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this question? Deleting a question will permanently remove it along with all of the student data from the session.</source>
        <translation>Tem certeza de que deseja excluir esta pergunta? Excluir uma pergunta a remove permanentemente, junto com todos os dados dos alunos da sessão.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/</source>
        <translation>https://support.tallyvox.example/</translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/downloads</source>
        <translation>https://support.tallyvox.example/downloads</translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/videos</source>
        <translation>https://support.tallyvox.example/videos</translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/contact</source>
        <translation>https://support.tallyvox.example/contact</translation>
    </message>
    <message>
        <source>UserGuide.pdf</source>
        <extracomment>User guide filename</extracomment>
        <translation>UserGuide.pdf</translation>
    </message>
    <message>
        <source>Damaged session record</source>
        <translation>Registro de sessão danificado</translation>
    </message>
    <message>
        <source>The session record cannot be edited because it is damaged.</source>
        <translation>O registro da sessão não pode ser editado porque está danificado.</translation>
    </message>
    <message>
        <source>Session record not changed</source>
        <translation>Registro da sessão não alterado</translation>
    </message>
    <message>
        <source>Question %1</source>
        <translation>Pergunta %1</translation>
    </message>
    <message>
        <source>[ Other Response ]</source>
        <translation>[ Outra resposta ]</translation>
    </message>
    <message>
        <source>Change not counted</source>
        <translation>Alteração não contabilizada</translation>
    </message>
</context>
<context>
    <name>SettingsWidget</name>
    <message>
        <source>Course Settings</source>
        <translation>Configurações do curso</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Mobivox</source>
        <translation>Mobivox</translation>
    </message>
    <message>
        <source>Gradebook</source>
        <translation>Diário de notas</translation>
    </message>
    <message>
        <source>Roll Call</source>
        <translation>Chamada</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>Votação</translation>
    </message>
    <message>
        <source>Scoring</source>
        <translation>Pontuação</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Resultados</translation>
    </message>
    <message>
        <source>Base Display</source>
        <translation>Visor da base</translation>
    </message>
    <message>
        <source>Warning: the course is not set yet. These settings will be stored only for this session.</source>
        <translation>Atenção: o curso ainda não foi definido. Estas configurações serão guardadas apenas para esta sessão.</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>The course settings could not be written to the course folder %1.
They are used for this session only.</source>
        <translation>Não foi possível gravar as configurações do curso na pasta do curso %1.
Elas serão usadas somente nesta sessão.</translation>
    </message>
</context>
<context>
    <name>SheetPrompt</name>
    <message>
        <source>Yes</source>
        <translation>Sim</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Não</translation>
    </message>
</context>
<context>
    <name>StateCheckingBase</name>
    <message>
        <source>Disable and Continue</source>
        <translation>Desativar e continuar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Base Firmware May Require Update</source>
        <translation>O firmware da base pode precisar de atualização</translation>
    </message>
    <message>
        <source>Try unplugging and plugging your base back in and try again. If you continue to see this message, you must update your firmware. Download the firmware updater from </source>
        <translation>Tente desconectar a base, conectá-la novamente e tentar outra vez. Se esta mensagem continuar aparecendo, você precisará atualizar o firmware. Baixe o utilitário de atualização de firmware em </translation>
    </message>
    <message>
        <source> or contact your school admin for assistance.</source>
        <translation> ou entre em contato com o administrador da sua escola para obter ajuda.</translation>
    </message>
    <message>
        <source>Base Firmware Update Required</source>
        <translation>É necessário atualizar o firmware da base</translation>
    </message>
    <message>
        <source>You must update your base firmware to run an Tallyvox session. Visit the </source>
        <translation type="vanished">Você precisa atualizar o firmware da base para realizar uma sessão Tallyvox. Visite o site </translation>
    </message>
    <message>
        <source> website to download the firmware updater utility or contact your school admin for assistance.</source>
        <translation> para baixar o utilitário de atualização de firmware ou entre em contato com o administrador da sua escola para obter ajuda.</translation>
    </message>
    <message>
        <source>Mobivox Network Connection Error</source>
        <translation>Erro de conexão de rede do Mobivox</translation>
    </message>
    <message>
        <source>There was an error connecting to the network. If you continue, Mobivox will be temporarily disabled for the session and only students with physical clickers may vote.</source>
        <translation>Ocorreu um erro ao conectar à rede. Se você continuar, o Mobivox será desativado temporariamente nesta sessão e somente os alunos com controles físicos poderão votar.</translation>
    </message>
    <message>
        <source>Mobivox Session Error</source>
        <translation>Erro de sessão do Mobivox</translation>
    </message>
    <message>
        <source>There was an error initiating an Mobivox session. Verify your Mobivox settings or temporarily disable Mobivox and continue with the session. If you continue, only students with physical clickers may vote.</source>
        <translation type="vanished">Ocorreu um erro ao iniciar uma sessão do Mobivox. Verifique as configurações do Mobivox ou desative temporariamente o Mobivox e continue a sessão. Se você continuar, somente os alunos com controles físicos poderão votar.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>You must update your base firmware to run a Tallyvox session. Visit the </source>
        <translation>Você precisa atualizar o firmware da base para realizar uma sessão Tallyvox. Visite o site </translation>
    </message>
    <message>
        <source>There was an error initiating a Mobivox session. Verify your Mobivox settings or temporarily disable Mobivox and continue with the session. If you continue, only students with physical clickers may vote.</source>
        <translation>Ocorreu um erro ao iniciar uma sessão do Mobivox. Verifique as configurações do Mobivox ou desative temporariamente o Mobivox e continue a sessão. Se você continuar, somente os alunos com controles físicos poderão votar.</translation>
    </message>
</context>
<context>
    <name>StatePollingStopped</name>
    <message>
        <source>Mobivox Network Connection Error</source>
        <translation>Erro de conexão de rede do Mobivox</translation>
    </message>
    <message>
        <source>A network connection error occurred during polling for this question and some Mobivox votes may have been lost. Check your connection and re-poll this question if you have students using Mobivox.</source>
        <translation>Ocorreu um erro de conexão de rede durante a votação desta pergunta e alguns votos do Mobivox podem ter sido perdidos. Verifique sua conexão e refaça a votação desta pergunta se houver alunos usando o Mobivox.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>StatusWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Status of the application and base</source>
        <translation>Estado do aplicativo e da base</translation>
    </message>
    <message>
        <source>Base not connected</source>
        <translation>Base não conectada</translation>
    </message>
    <message>
        <source>Initializing</source>
        <translation>Inicializando</translation>
    </message>
</context>
<context>
    <name>StudentDetails</name>
    <message>
        <source>Student Details</source>
        <translation>Detalhes do aluno</translation>
    </message>
    <message>
        <source>Student ID:</source>
        <translation>ID do aluno:</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>First Name:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>Last Name:</source>
        <translation>Sobrenome:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>Registered Tallyvox IDs:</source>
        <translation>IDs Tallyvox cadastrados:</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Adicionar</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Delete Student</source>
        <translation>Excluir aluno</translation>
    </message>
    <message>
        <source>Remove Tallyvox ID</source>
        <translation>Remover ID Tallyvox</translation>
    </message>
    <message>
        <source>Are you sure you want to remove this Tallyvox remote or Mobivox ID from your existing session data?</source>
        <translation>Tem certeza de que deseja remover este ID de controle Tallyvox ou ID Mobivox dos dados de sessão existentes?</translation>
    </message>
    <message>
        <source>The clicker ID will be removed from your roster when you save.</source>
        <translation>O ID do controle será removido da sua lista de alunos quando você salvar.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this student from your roster? This action cannot be undone.</source>
        <translation>Tem certeza de que deseja excluir este aluno da sua lista de alunos? Esta ação não pode ser desfeita.</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>The roster file could not be rewritten; the student stays.</source>
        <translation>Não foi possível regravar o arquivo da lista de alunos; o aluno permanece.</translation>
    </message>
    <message>
        <source>The student was not found in the roster file.</source>
        <translation>O aluno não foi encontrado no arquivo da lista de alunos.</translation>
    </message>
    <message>
        <source>The student has been deleted from your roster.</source>
        <translation>O aluno foi excluído da sua lista de alunos.</translation>
    </message>
    <message>
        <source>The registrations are not loaded.</source>
        <translation>Os cadastros não estão carregados.</translation>
    </message>
    <message>
        <source>The session record %1 could not be written.</source>
        <translation>Não foi possível gravar o registro da sessão %1.</translation>
    </message>
</context>
<context>
    <name>SyncLMS</name>
    <message>
        <source>Sync Roster</source>
        <translation>Sincronizar lista de alunos</translation>
    </message>
    <message>
        <source>Sync Scores</source>
        <translation>Sincronizar notas</translation>
    </message>
    <message>
        <source>The connection to the LMS was closed.</source>
        <translation>A conexão com o LMS foi encerrada.</translation>
    </message>
    <message>
        <source>%1 of %2 students sent, %3 not sent.</source>
        <translation>%1 de %2 alunos enviados, %3 não enviados.</translation>
    </message>
    <message>
        <source>The LMS reported %1 issue(s).</source>
        <translation>O LMS relatou %1 problema(s).</translation>
    </message>
    <message>
        <source>The upload was cancelled.</source>
        <translation>O envio foi cancelado.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Logging in to the LMS is not available in this version.</source>
        <translation>O login no LMS não está disponível nesta versão.</translation>
    </message>
    <message>
        <source>Validation Error</source>
        <translation>Erro de validação</translation>
    </message>
    <message>
        <source>%1 of %2 scores sent, %3 not sent.</source>
        <translation>%1 de %2 notas enviadas, %3 não enviadas.</translation>
    </message>
    <message>
        <source>%1 unconfirmed: sent, but the LMS did not confirm them.</source>
        <translation>%1 não confirmadas: enviadas, mas o LMS não as confirmou.</translation>
    </message>
    <message>
        <source>%1 grade item(s) created in the LMS.</source>
        <translation>%1 item(ns) de nota criado(s) no LMS.</translation>
    </message>
    <message>
        <source>%1 grade item(s) sent, but the LMS did not confirm them.</source>
        <translation>%1 item(ns) de nota enviado(s), mas o LMS não os confirmou.</translation>
    </message>
    <message>
        <source>%1 score(s) could not be sent: the student has no remote ID.</source>
        <translation>Não foi possível enviar %1 nota(s): o aluno não tem ID de controle.</translation>
    </message>
    <message>
        <source>%1 student(s) had no score to send (0.00 or empty): nothing was sent for them.</source>
        <translation>%1 aluno(s) sem nota a enviar (0,00 ou vazia): nada foi enviado para eles.</translation>
    </message>
    <message>
        <source>%1 score(s) had nothing to send (0.00 or empty): the LMS keeps what it holds for them.</source>
        <translation>%1 nota(s) sem nada a enviar (0,00 ou vazia): o LMS mantém o que tem para elas.</translation>
    </message>
</context>
<context>
    <name>SyncProgress</name>
    <message>
        <source>Downloading roster from LMS server</source>
        <translation>Baixando a lista de alunos do servidor do LMS</translation>
    </message>
    <message>
        <source>This might take several minutes depending on the size of the roster and your connection speed.</source>
        <translation>Isso pode levar vários minutos, dependendo do tamanho da lista de alunos e da velocidade da sua conexão.</translation>
    </message>
    <message>
        <source>Received roster information, processing...</source>
        <translation>Informações da lista de alunos recebidas, processando...</translation>
    </message>
    <message>
        <source>The roster could not be downloaded.</source>
        <translation>Não foi possível baixar a lista de alunos.</translation>
    </message>
    <message>
        <source>Uploading scores to LMS server</source>
        <translation>Enviando notas para o servidor do LMS</translation>
    </message>
    <message>
        <source>Scores uploaded successfully.</source>
        <translation>Notas enviadas com sucesso.</translation>
    </message>
    <message>
        <source>Received roster information, processing... - page %1 of %2</source>
        <translation>Informações da lista recebidas, processando... - página %1 de %2</translation>
    </message>
    <message>
        <source>Student %1 Of %2</source>
        <translation>Aluno %1 de %2</translation>
    </message>
    <message>
        <source>Student roster downloaded successfully.</source>
        <translation>Lista de alunos baixada com sucesso.</translation>
    </message>
    <message>
        <source>Student %1 of %2</source>
        <translation>Aluno %1 de %2</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the LMS to confirm %n score(s) whose answer was lost</source>
        <translation>
            <numerusform>Aguardando o LMS confirmar %n nota cuja resposta se perdeu</numerusform>
            <numerusform>Aguardando o LMS confirmar %n notas cujas respostas se perderam</numerusform>
        </translation>
    </message>
    <message>
        <source>No scores to upload.</source>
        <translation>Nenhuma nota para enviar.</translation>
    </message>
    <message>
        <source>Failed to upload scores.</source>
        <translation>Falha ao enviar as notas.</translation>
    </message>
</context>
<context>
    <name>Synchronize</name>
    <message>
        <source>Synchronize</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>Synchronizing student Tallyvox remote and Mobivox registrations...</source>
        <translation>Sincronizando os cadastros de controles Tallyvox e do Mobivox dos alunos...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>TallyvoxLite</name>
    <message>
        <source>TallyvoxLite main Toolbar</source>
        <translation>Barra de ferramentas principal do TallyvoxLite</translation>
    </message>
    <message>
        <source>Scanning frequency ...</source>
        <translation>Procurando frequência ...</translation>
    </message>
    <message>
        <source>Searching for a base...</source>
        <translation>Procurando uma base...</translation>
    </message>
    <message>
        <source>Base found. Connecting...</source>
        <translation>Conectando à base...</translation>
    </message>
    <message>
        <source>Roll call</source>
        <translation>Chamada</translation>
    </message>
    <message>
        <source>Closing ...</source>
        <translation>Fechando ...</translation>
    </message>
</context>
<context>
    <name>TallyvoxVariables</name>
    <message>
        <source>Tallyvox Base Firmware Utility</source>
        <translation>Utilitário de firmware Tallyvox</translation>
    </message>
    <message>
        <source>Mobivox</source>
        <translation>Mobivox</translation>
    </message>
    <message>
        <source>Ledgero</source>
        <translation>Ledgero</translation>
    </message>
    <message>
        <source>www.tallyvox.com</source>
        <translation>www.tallyvox.com</translation>
    </message>
    <message>
        <source>http://%1</source>
        <translation>http://%1</translation>
    </message>
</context>
<context>
    <name>TallyvoxWebBase</name>
    <message>
        <source>%1: Network or server error</source>
        <translation>%1: Erro de rede ou do servidor</translation>
    </message>
    <message>
        <source>A network or server error has occurred. The server cannot be reached.

Please check your internet connection and try again.</source>
        <translation>Ocorreu um erro de rede ou do servidor. Não é possível acessar o servidor.

Verifique sua conexão com a Internet e tente novamente.</translation>
    </message>
    <message>
        <source>Invalid Institution Zip/Postal Code</source>
        <translation>CEP/código postal da instituição inválido</translation>
    </message>
    <message>
        <source>Please check the Institution ZIP/Postal Code entered; or contact support if you feel the information is correct but does not exist in the database.</source>
        <translation>Verifique o CEP/código postal da instituição informado ou entre em contato com o suporte se achar que as informações estão corretas, mas não existem no banco de dados.</translation>
    </message>
</context>
<context>
    <name>TransmissionReport</name>
    <message>
        <source>Transmission Report</source>
        <translation>Relatório de transmissão</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Transmission Issue</source>
        <translation>Problema de transmissão</translation>
    </message>
    <message>
        <source>LMS Course</source>
        <translation>Curso no LMS</translation>
    </message>
    <message>
        <source>Tallyvox Session</source>
        <translation>Sessão Tallyvox</translation>
    </message>
    <message>
        <source>Student ID</source>
        <translation>ID do aluno</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Nota</translation>
    </message>
</context>
<context>
    <name>UnavailableChartView</name>
    <message>
        <source>The results chart cannot be shown.</source>
        <translation>O gráfico de resultados não pode ser mostrado.</translation>
    </message>
</context>
<context>
    <name>UnregisteredClicker</name>
    <message>
        <source>Unregistered Clicker</source>
        <translation>Controle não cadastrado</translation>
    </message>
    <message>
        <source>Unregistered Clicker:</source>
        <translation>Controle não cadastrado:</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Assign to student ID:</source>
        <translation>Atribuir ao ID do aluno:</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>Remove Tallyvox ID</source>
        <translation>Remover ID Tallyvox</translation>
    </message>
    <message>
        <source>Are you sure you want to remove this Tallyvox remote or Mobivox ID from your existing session data?</source>
        <translation>Tem certeza de que deseja remover este ID de controle Tallyvox ou ID Mobivox dos dados de sessão existentes?</translation>
    </message>
    <message>
        <source>The clicker ID has been successfully removed from your roster.</source>
        <translation>O ID do controle foi removido da sua lista de alunos com sucesso.</translation>
    </message>
    <message>
        <source>The registrations are not loaded.</source>
        <translation>Os cadastros não estão carregados.</translation>
    </message>
    <message>
        <source>The session record %1 could not be written.</source>
        <translation>Não foi possível gravar o registro da sessão %1.</translation>
    </message>
</context>
<context>
    <name>UpdateChangeNotes</name>
    <message>
        <source>Released on %1</source>
        <translation>Lançada em %1</translation>
    </message>
</context>
<context>
    <name>UpdateDownloadManager</name>
    <message>
        <source>The update could not be downloaded: %1</source>
        <translation>Não foi possível baixar a atualização: %1</translation>
    </message>
    <message>
        <source>The update server answered %1 %2.</source>
        <translation>O servidor de atualização respondeu %1 %2.</translation>
    </message>
    <message>
        <source>The update package arrived incomplete.</source>
        <translation>O pacote de atualização chegou incompleto.</translation>
    </message>
    <message>
        <source>The update package has no valid name.</source>
        <translation>O pacote de atualização não tem um nome válido.</translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>The update package is not offered over a secure connection (%1); it was not downloaded.</source>
        <translation>O pacote de atualização não é oferecido por uma conexão segura (%1); ele não foi baixado.</translation>
    </message>
    <message>
        <source>The update information gives no package size; the update was not downloaded.</source>
        <translation>As informações de atualização não indicam o tamanho do pacote; a atualização não foi baixada.</translation>
    </message>
    <message>
        <source>The update package does not have the size the update information announced (%1 kB); it was not installed.</source>
        <translation>O pacote de atualização não tem o tamanho anunciado pelas informações de atualização (%1 kB); ele não foi instalado.</translation>
    </message>
    <message>
        <source>The update package did not arrive within %1 seconds.</source>
        <translation>O pacote de atualização não chegou em %1 segundos.</translation>
    </message>
    <message>
        <source>The update server could not be reached securely (its certificate was refused or it does not speak HTTPS): %1</source>
        <translation>Não foi possível conectar-se com segurança ao servidor de atualização (o certificado dele foi recusado ou ele não usa HTTPS): %1</translation>
    </message>
    <message>
        <source>The update information is damaged: it announces a size no update package can have. The update was not downloaded.</source>
        <translation>As informações de atualização estão danificadas: anunciam um tamanho que nenhum pacote de atualização pode ter. A atualização não foi baixada.</translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was refused (%1), so the update was not downloaded.</source>
        <translation>O certificado do servidor de atualização foi recusado (%1), portanto a atualização não foi baixada.</translation>
    </message>
</context>
<context>
    <name>UpdateFailCritical</name>
    <message>
        <source>Try restore again</source>
        <translation>Tentar restaurar de novo</translation>
    </message>
    <message>
        <source>Download Manually</source>
        <translation>Baixar manualmente</translation>
    </message>
    <message>
        <source>Restore error</source>
        <translation>Erro de restauração</translation>
    </message>
    <message>
        <source>An error occurred while restoring %1 to a previous version.</source>
        <translation>Ocorreu um erro ao restaurar o %1 para uma versão anterior.</translation>
    </message>
    <message>
        <source>You can choose to try restore again or quit and manually download %1 from %2.</source>
        <translation>Você pode tentar restaurar de novo ou sair e baixar o %1 manualmente em %2.</translation>
    </message>
</context>
<context>
    <name>UpdateFailWarning</name>
    <message>
        <source>Try Again</source>
        <translation>Tentar novamente</translation>
    </message>
    <message>
        <source>Download Manually</source>
        <translation>Baixar manualmente</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Erro de atualização</translation>
    </message>
    <message>
        <source>An error occurred during the update process.</source>
        <translation>Ocorreu um erro durante o processo de atualização.</translation>
    </message>
    <message>
        <source>You can choose to try again to update, cancel updating, or quit and download %1 manually.</source>
        <translation>Você pode tentar atualizar novamente, cancelar a atualização ou sair e baixar o %1 manualmente.</translation>
    </message>
</context>
<context>
    <name>UpdaterGUI</name>
    <message>
        <source>MB</source>
        <comment>MegaByte abbreviation</comment>
        <translation>MB</translation>
    </message>
    <message>
        <source>Checking for available updates ...</source>
        <translation>Procurando atualizações disponíveis ...</translation>
    </message>
    <message>
        <source>Your %1 software is up to date.</source>
        <translation>O seu software %1 está atualizado.</translation>
    </message>
    <message>
        <source>A new version of %1 is available. 
Would you like to download it now?</source>
        <translation>Uma nova versão do %1 está disponível. 
Deseja baixá-la agora?</translation>
    </message>
    <message>
        <source>Your class data and settings will not be overwritten and your current version will be archived to allow you to easily revert back if needed.</source>
        <translation>Os dados e as configurações das suas turmas não serão sobrescritos, e a versão atual será arquivada para que você possa voltar a ela facilmente, se necessário.</translation>
    </message>
    <message>
        <source>%1 v%2 
This version of the software is the most current version at this time.</source>
        <translation>%1 v%2 
Esta é a versão mais atual do software no momento.</translation>
    </message>
    <message>
        <source>%1 Software Update</source>
        <translation>Atualização de software do %1</translation>
    </message>
    <message>
        <source>Update %1</source>
        <translation>Atualizar %1</translation>
    </message>
    <message>
        <source>Cancel update</source>
        <translation>Cancelar atualização</translation>
    </message>
    <message>
        <source>Update Tallyvox</source>
        <translation type="vanished">Atualizar o Tallyvox</translation>
    </message>
    <message>
        <source>Updates will replace your current version. 
Your class data and settings are not overwritten and you can choose to archive current version.</source>
        <translation>As atualizações substituirão a versão atual. 
Os dados e as configurações das suas turmas não são sobrescritos e você pode optar por arquivar a versão atual.</translation>
    </message>
    <message>
        <source>Archive current version</source>
        <translation>Arquivar a versão atual</translation>
    </message>
    <message>
        <source>Show Details</source>
        <translation>Mostrar detalhes</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Agora não</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Software update error</source>
        <translation>Erro na atualização de software</translation>
    </message>
    <message>
        <source>An error occurred when trying to contact the update server.

Update canceled.</source>
        <translation>Ocorreu um erro ao tentar contatar o servidor de atualização.

Atualização cancelada.</translation>
    </message>
    <message>
        <source>Warning: not enough space on disk</source>
        <translation>Atenção: espaço insuficiente em disco</translation>
    </message>
    <message>
        <source>More space is required to perform the update.</source>
        <translation>É necessário mais espaço para realizar a atualização.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Downloading ...</source>
        <translation>Baixando ...</translation>
    </message>
    <message>
        <source>Cancel Update</source>
        <translation>Cancelar atualização</translation>
    </message>
    <message>
        <source>Installing ...</source>
        <translation>Instalando ...</translation>
    </message>
    <message>
        <source>Hide Details</source>
        <translation>Ocultar detalhes</translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was refused (%1), so nothing was downloaded from it. Please ask your system administrator about the server&apos;s certificate.

Update canceled.</source>
        <translation>O certificado do servidor de atualização foi recusado (%1), por isso nada foi baixado dele. Consulte o administrador do sistema sobre o certificado do servidor.

Atualização cancelada.</translation>
    </message>
    <message>
        <source>The update server&apos;s address was refused (it does not start with https://), so nothing was downloaded from it. Please ask your system administrator about the server&apos;s address.

Update canceled.</source>
        <translation>O endereço do servidor de atualização foi recusado (não começa com https://), por isso nada foi baixado dele. Consulte o administrador do sistema sobre o endereço do servidor.

Atualização cancelada.</translation>
    </message>
    <message>
        <source>The update information is damaged: it announces a size no update package can have.

Update canceled.</source>
        <translation>As informações de atualização estão danificadas: anunciam um tamanho que nenhum pacote de atualização pode ter.

Atualização cancelada.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Release Date</source>
        <translation>Data de lançamento</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>UpdaterLinux</name>
    <message>
        <source>The update package could not be unpacked; it was not installed.</source>
        <translation>Não foi possível descompactar o pacote de atualização; ele não foi instalado.</translation>
    </message>
    <message>
        <source>The update package unpacks to more than %1 MB, more than this update can need; it was not installed.</source>
        <translation>O pacote de atualização se descompacta em mais de %1 MB, mais do que esta atualização pode precisar; ele não foi instalado.</translation>
    </message>
    <message>
        <source>Unpacking the update package stopped making progress; it was not installed.</source>
        <translation type="vanished">A descompactação do pacote de atualização parou de avançar; ele não foi instalado.</translation>
    </message>
    <message>
        <source>The update package does not hold an application that can be installed safely; it was not installed.</source>
        <translation>O pacote de atualização não contém um aplicativo que possa ser instalado com segurança; ele não foi instalado.</translation>
    </message>
    <message>
        <source>There is not enough free space on the disk to unpack the update package; it was not installed. Free some space and try again.</source>
        <translation>Não há espaço livre suficiente no disco para descompactar o pacote de atualização; ele não foi instalado. Libere algum espaço e tente novamente.</translation>
    </message>
    <message>
        <source>The update package holds more than %1 files, more than this update can need; it was not installed.</source>
        <translation>O pacote de atualização contém mais de %1 arquivos, mais do que esta atualização pode precisar; ele não foi instalado.</translation>
    </message>
    <message>
        <source>The update package holds more than %1 folders, more than this update can need; it was not installed.</source>
        <translation>O pacote de atualização contém mais de %1 pastas, mais do que esta atualização pode precisar; ele não foi instalado.</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Atualização de software</translation>
    </message>
    <message>
        <source>a folder cannot be opened</source>
        <translation>não é possível abrir uma pasta</translation>
    </message>
    <message>
        <source>%1

What was found: %2.</source>
        <translation>%1

O que foi encontrado: %2.</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 não é uma pasta</translation>
    </message>
    <message>
        <source>%1 is not a program file</source>
        <translation>%1 não é um arquivo de programa</translation>
    </message>
    <message>
        <source>%1 is missing or not a regular file</source>
        <translation>%1 está ausente ou não é um arquivo comum</translation>
    </message>
    <message>
        <source>%1 cannot be read</source>
        <translation>não é possível ler %1</translation>
    </message>
    <message>
        <source>%1 is not a file, a folder or a link</source>
        <translation>%1 não é arquivo, pasta nem link</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 pertence a outro usuário</translation>
    </message>
    <message>
        <source>%1 has a set-id bit</source>
        <translation>%1 tem um bit set-id</translation>
    </message>
    <message>
        <source>%1 has another name (a hard link)</source>
        <translation>%1 tem outro nome (um link físico)</translation>
    </message>
    <message>
        <source>the link %1 leads out of the package</source>
        <translation>o link %1 leva para fora do pacote</translation>
    </message>
    <message>
        <source>No update can be installed in %1: nothing can be written there (%2). Nothing was downloaded.</source>
        <translation>Nenhuma atualização pode ser instalada em %1: nada pode ser gravado ali (%2). Nada foi baixado.</translation>
    </message>
    <message>
        <source>No update can be installed in %1: its disk cannot rename folders (%2), which installing an update needs. Nothing was downloaded. To update the program, move its folder to another disk.</source>
        <translation>Nenhuma atualização pode ser instalada em %1: o disco dessa pasta não permite renomear pastas (%2), o que a instalação de uma atualização exige. Nada foi baixado. Para atualizar o programa, mova a pasta dele para outro disco.</translation>
    </message>
    <message>
        <source>The new version</source>
        <translation>A nova versão</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>A versão %1</translation>
    </message>
    <message>
        <source>%1 did not start on this computer (%2). It was not installed: the version you have stays in place.</source>
        <translation>%1 não iniciou neste computador (%2). Ela não foi instalada: a versão que você tem permanece.</translation>
    </message>
    <message>
        <source>it could not be run</source>
        <translation>não foi possível executá-la</translation>
    </message>
    <message>
        <source>it did not report that it was up within %1 seconds</source>
        <translation>ela não informou que estava em execução em %1 segundos</translation>
    </message>
    <message>
        <source>it ended before it was up</source>
        <translation>ela terminou antes de entrar em execução</translation>
    </message>
    <message>
        <source>The folder %1 could not be moved to %2 (%3).</source>
        <translation>A pasta %1 não pôde ser movida para %2 (%3).</translation>
    </message>
    <message>
        <source>%1 The new version was not installed: the version you have stays in place.</source>
        <translation>%1 A nova versão não foi instalada: a versão que você tem permanece.</translation>
    </message>
    <message>
        <source>%1 Until it can be, no version of the program is in its place.</source>
        <translation>%1 Enquanto isso não for possível, nenhuma versão do programa está em seu lugar.</translation>
    </message>
    <message>
        <source>The update package holds names that differ only in capital and small letters, which the disk of %1 takes for one; it was not installed there. The version you have stays in place.</source>
        <translation>O pacote de atualização contém nomes que diferem apenas em letras maiúsculas e minúsculas, que o disco de %1 toma por um só; ele não foi instalado ali. A versão que você tem permanece no lugar.</translation>
    </message>
</context>
<context>
    <name>UploadCustomization</name>
    <message>
        <source>Upload Scores to LMS</source>
        <translation>Enviar notas ao LMS</translation>
    </message>
    <message>
        <source>Customize your uploaded data.</source>
        <translation>Personalize os dados enviados.</translation>
    </message>
    <message>
        <source>Points Uploaded</source>
        <translation>Pontos enviados</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Enviar</translation>
    </message>
</context>
<context>
    <name>UploadSessionData</name>
    <message>
        <source>Upload Scores to LMS</source>
        <translation>Enviar notas ao LMS</translation>
    </message>
    <message>
        <source>Select the session(s) to upload.</source>
        <translation>Selecione as sessões a enviar.</translation>
    </message>
    <message>
        <source>Upload Session Data</source>
        <translation>Enviar dados da sessão</translation>
    </message>
    <message>
        <source>No session data to upload</source>
        <translation>Não há dados de sessão para enviar</translation>
    </message>
    <message>
        <source>No session selected to upload</source>
        <translation>Nenhuma sessão selecionada para enviar</translation>
    </message>
</context>
<context>
    <name>VoteConstantsQt</name>
    <message>
        <source>Multiple
Choice</source>
        <translation>Múltipla
escolha</translation>
    </message>
    <message>
        <source>Numeric</source>
        <translation>Numérica</translation>
    </message>
    <message>
        <source>Short
Answer</source>
        <translation>Resposta
curta</translation>
    </message>
    <message>
        <source>Long
Answer</source>
        <translation>Resposta
longa</translation>
    </message>
</context>
<context>
    <name>VoteControlWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Switch on/off the display of histogram window</source>
        <translation>Ativar/desativar a exibição da janela do histograma</translation>
    </message>
    <message>
        <source>Show or hide histogram window</source>
        <translation>Mostrar ou ocultar a janela do histograma</translation>
    </message>
    <message>
        <source>Show or hide the vote histograms</source>
        <translation>Mostrar ou ocultar os histogramas de votos</translation>
    </message>
    <message>
        <source>Start and stop vote polling</source>
        <translation>Iniciar e parar a votação</translation>
    </message>
    <message>
        <source>Start and stop vote polling button</source>
        <translation>Botão de iniciar e parar a votação</translation>
    </message>
    <message>
        <source>AP mode</source>
        <translation>Modo AP</translation>
    </message>
    <message>
        <source>View toolbar options</source>
        <translation>Ver opções da barra de ferramentas</translation>
    </message>
</context>
<context>
    <name>VoteSessionStackExporter</name>
    <message>
        <source>Error writing to disk</source>
        <translation>Erro ao gravar no disco</translation>
    </message>
    <message>
        <source>&lt;div&gt;Unable to save session data.&lt;/div&gt;&lt;div&gt;Chances are that:&lt;ul&gt;&lt;li&gt;you do not have permission to write to the disk,&lt;/li&gt;&lt;li&gt;the disk is full,&lt;/li&gt;&lt;li&gt;or the file is in use by another application.&lt;/li&gt;&lt;/ul&gt;&lt;/div&gt;&lt;div&gt;File: %1&lt;/div&gt;&lt;br /&gt;&lt;div&gt;Please change your tallyvox folder location or check with your system administrator.&lt;/div&gt;&lt;br /&gt;&lt;div&gt;Tallyvox must now close.&lt;/div&gt;&lt;br /&gt;</source>
        <translation>&lt;div&gt;Não foi possível salvar os dados da sessão.&lt;/div&gt;&lt;div&gt;É provável que:&lt;ul&gt;&lt;li&gt;você não tenha permissão para gravar no disco,&lt;/li&gt;&lt;li&gt;o disco esteja cheio,&lt;/li&gt;&lt;li&gt;ou o arquivo esteja em uso por outro aplicativo.&lt;/li&gt;&lt;/ul&gt;&lt;/div&gt;&lt;div&gt;Arquivo: %1&lt;/div&gt;&lt;br /&gt;&lt;div&gt;Altere o local da sua pasta tallyvox ou consulte o administrador do sistema.&lt;/div&gt;&lt;br /&gt;&lt;div&gt;O Tallyvox precisa ser fechado agora.&lt;/div&gt;&lt;br /&gt;</translation>
    </message>
</context>
<context>
    <name>WebRegistration</name>
    <message>
        <source>Synchronize Web Registrations</source>
        <translation>Sincronizar cadastros da web</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceitar</translation>
    </message>
    <message>
        <source>Ignore All</source>
        <translation>Ignorar todos</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Cadastro</translation>
    </message>
    <message>
        <source>Roster</source>
        <translation>Lista de alunos</translation>
    </message>
    <message>
        <source>The remote or Mobivox ID #%1 was registered online to the name(s) in the yellow box and may match a student in your roster. Please match the student(s) in the Registration (yellow) box on the left below with the correct student in the Roster list on the right and click Accept.</source>
        <translation>O controle ou ID Mobivox nº %1 foi cadastrado on-line com o(s) nome(s) da caixa amarela e pode corresponder a um aluno da sua lista de alunos. Associe o(s) aluno(s) da caixa Cadastro (amarela), à esquerda abaixo, ao aluno correto da lista de alunos à direita e clique em Aceitar.</translation>
    </message>
</context>
<context>
    <name>WindowLibraries</name>
    <message>
        <source>%1 is missing</source>
        <translation>%1 não foi encontrado</translation>
    </message>
    <message>
        <source>%1 lacks the function %2</source>
        <translation>%1 não tem a função %2</translation>
    </message>
</context>
<context>
    <name>XmlGuard</name>
    <message>
        <source>document type declarations are not accepted</source>
        <translation>declarações de tipo de documento não são aceitas</translation>
    </message>
    <message>
        <source>entity references are not accepted</source>
        <translation>referências a entidades não são aceitas</translation>
    </message>
    <message>
        <source>elements nested deeper than %1</source>
        <translation>elementos aninhados com mais de %1 níveis</translation>
    </message>
    <message>
        <source>document larger than %1 bytes</source>
        <translation>documento maior que %1 bytes</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>linha %1: %2</translation>
    </message>
</context>
<context>
    <name>clsSession</name>
    <message>
        <source>The session record was not changed: %1</source>
        <translation>O registro da sessão não foi alterado: %1</translation>
    </message>
    <message>
        <source>question %1 has no response &quot;%2&quot;.</source>
        <translation>a pergunta %1 não tem a resposta &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>it is no longer in the course folder.</source>
        <translation>ele não está mais na pasta do curso.</translation>
    </message>
    <message>
        <source>it has no question %1.</source>
        <translation>ele não tem a pergunta %1.</translation>
    </message>
    <message>
        <source>it has no numeric answer to question %1.</source>
        <translation>ele não tem resposta numérica para a pergunta %1.</translation>
    </message>
    <message>
        <source>question %1 is held in a form this edit does not change.</source>
        <translation type="vanished">a pergunta %1 está guardada de uma forma que esta edição não altera.</translation>
    </message>
    <message>
        <source>Session %1</source>
        <translation>Sessão %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be marked correct: the session record separates correct answers with &quot;|&quot;. Give its response points instead.</source>
        <translation>&quot;%1&quot; não pode ser marcada como correta: o registro da sessão separa as respostas corretas com &quot;|&quot;. Dê pontos à resposta em vez disso.</translation>
    </message>
    <message>
        <source>another program keeps changing it. Try again in a moment.</source>
        <translation>outro programa continua alterando-o. Tente novamente em instantes.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>%1: a part of the application is missing or damaged.

%2

Install the application again.</source>
        <translation>%1: uma parte do aplicativo está ausente ou danificada.

%2

Instale o aplicativo novamente.</translation>
    </message>
    <message>
        <source>Results Chart</source>
        <translation>Gráfico de resultados</translation>
    </message>
    <message>
        <source>The results chart cannot be shown</source>
        <translation>O gráfico de resultados não pode ser mostrado</translation>
    </message>
    <message>
        <source>Roll Call Registration</source>
        <translation>Cadastro por chamada</translation>
    </message>
    <message>
        <source>The roll call cannot start</source>
        <translation>A chamada não pode começar</translation>
    </message>
</context>
</TS>
